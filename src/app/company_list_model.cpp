/*
 * Keeps the records of one page of the company list and serves them to the grid. beginPage resets
 * the model to a given number of empty rows, append fills the next one, and data cuts each cell
 * out of the record's joined text. The grid must begin a page before it appends, and again once
 * the page is full.
 */
#include "company_list_model.h"

#include "grid_header.h"

namespace corpgather {
namespace {

const char* const kHeaders[CompanyListModel::kColumnCount] = {
    "序号",     "公司名称", "联系人",   "职位",     "电话",     "移动电话",
    "传真",     "地址",     "邮编",     "邮箱",     "公司网站", "主营行业",
    "企业类型", "注册资本", "员工人数", "成立时间", "法人代表", "ID"};

}  // namespace

CompanyListModel::CompanyListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CompanyListModel::beginPage(int rows) {
    beginResetModel();
    pageRows_ = rows;
    records_.clear();
    endResetModel();
}

int CompanyListModel::append(const QStringList& texts) {
    Record record;
    int length = 0;
    // Joins texts 0 to 16 and records the running length after each one; a missing text counts as
    // empty. For "ab", "", "xyz" the ends start 2, 2, 5.
    for (int i = 0; i < kColumnCount - 1; ++i) {
        const QString text = texts.value(i);
        record.texts += text;
        length += static_cast<int>(text.size());
        record.ends[i] = length;
    }
    record.texts.squeeze();
    const int row = shownCount();
    records_.push_back(std::move(record));
    // The row already exists, so only its cells change and no rows are inserted.
    emit dataChanged(index(row, 1), index(row, kColumnCount - 1));
    return row;
}

int CompanyListModel::rowCount(const QModelIndex& parent) const {
    // One more than the page's rows, so the last row stays empty.
    return parent.isValid() ? 0 : pageRows_ + 1;
}

int CompanyListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CompanyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role != Qt::DisplayRole || index.row() >= shownCount())
        return {};
    const Record& record = records_[index.row()];
    // Column c runs from the end of text c-2 to the end of text c-1. With ends 2, 2, 5, column 3
    // starts at 2 and takes 3 characters, giving "xyz".
    const int begin = column == 1 ? 0 : record.ends[column - 2];
    return record.texts.mid(begin, record.ends[column - 1] - begin);
}

QVariant CompanyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return CentredHeader(kHeaders, section, orientation, role);
}

}  // namespace corpgather
