#pragma once

#include <QTableView>
#include <QTimer>

namespace corpgather {

class CompanyListModel;

// The company list grdCompany: the records of the runs as they are stored, page by page.
class CompanyGrid final : public QTableView {
    Q_OBJECT

public:
    explicit CompanyGrid(QWidget* parent = nullptr);

    // Shows the model with the list's columns, headers and widths (ID hidden) and an empty
    // page of Display rows.
    void InitCompanyGrid(CompanyListModel* model);

    // A record a run has stored: shown in the next row, which becomes the current row, when
    // ComListDisplay shows the task's records; a full page is emptied first.
    void ShowCompanyRecord(int searchId, const QStringList& texts);

    CompanyListModel* companies() const { return model_; }

private:
    CompanyListModel* model_ = nullptr;
    // Brings the newest record into view, 25 times a second at most: scrolling for every record
    // would cost a repaint and a round trip to the display server each.
    QTimer follow_;
};

}  // namespace corpgather
