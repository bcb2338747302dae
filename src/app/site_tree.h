#pragma once

#include <QTreeWidget>

namespace corpgather {

// The tree of the site chooser. Only a left press selects the item under it; any press of a
// button, wherever it lands, is then reported, so that the chooser copies the record of the
// item selected at that moment.
class SiteTree final : public QTreeWidget {
    Q_OBJECT

public:
    explicit SiteTree(QWidget* parent = nullptr);

signals:
    void mouseDown();
    // A left double click, after the tree has expanded or collapsed a group under it.
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace corpgather
