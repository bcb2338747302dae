#pragma once

#include <QLineEdit>

class QToolButton;

namespace corpgather {

// The site field edtWWW of the search page: the current site's name, read-only, with one
// ellipsis button inside its right end. The button, the Enter key in the field and a double
// click on it all ask for the site chooser.
class SiteField final : public QLineEdit {
    Q_OBJECT

public:
    explicit SiteField(QWidget* parent = nullptr);

    QToolButton& button() const { return *button_; }

signals:
    void chooseRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* button_;
};

}  // namespace corpgather
