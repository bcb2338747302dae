#pragma once

#include <array>
#include <deque>

#include <QAbstractTableModel>
#include <QStringList>

namespace corpgather {

// One page of the company list: a fixed number of numbered rows, filled from the top one
// record at a time, and one row that stays empty. Appending costs the same at every row: the
// rows exist from the page's beginning, and a record is kept as one text with its cut points.
class CompanyListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 18;  // the number, 16 record texts, the hidden ID
    static constexpr int kIdColumn = 17;

    explicit CompanyListModel(QObject* parent = nullptr);

    // Empties the list and gives it `rows` record rows.
    void beginPage(int rows);
    // Writes the record (the 16 texts, then the ID) into the next row and returns the row.
    // The caller begins a new page first when the page is full.
    int append(const QStringList& texts);

    int pageRows() const { return pageRows_; }
    int shownCount() const { return static_cast<int>(records_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Record {
        QString texts;                                // the 17 texts one after another
        std::array<int, kColumnCount - 1> ends = {};  // where each text ends
    };

    int pageRows_ = 0;
    std::deque<Record> records_;
};

}  // namespace corpgather
