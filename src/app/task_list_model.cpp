/*
 * A table model with one Task per task followed by one extra empty row. Row lookups find a task by
 * SearchID with a binary search, which relies on tasks_ staying sorted by searchId. The setters
 * ignore out-of-range rows, -1 included, and emit dataChanged only for the cells they alter.
 */
#include "task_list_model.h"

#include <algorithm>

#include "grid_header.h"
#include "store/task_store.h"
#include "task_tooltip.h"

namespace corpgather {
namespace {

// The header texts follow the Column enum's order.
const char* const kHeaders[TaskListModel::ColumnCount] = {"序号",   "状态", "任务名称",
                                                          "已搜索", "总数", "SearchID"};

}  // namespace

TaskListModel::TaskListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TaskListModel::load(const std::vector<TaskRow>& tasks) {
    beginResetModel();
    tasks_.clear();
    tasks_.reserve(tasks.size());
    for (const TaskRow& row : tasks) {
        // Only isFinish equal to 1 counts as finished; every other value loads as Stopped. A
        // missing total becomes an empty text, and no last outcome is carried over.
        tasks_.push_back({row.searchId,
                          row.isFinish == 1 ? TaskState::Finished : TaskState::Stopped,
                          QString::fromStdString(row.termName),
                          row.num,
                          row.totalNum ? QString::number(*row.totalNum) : QString(),
                          {}});
    }
    endResetModel();
}

int TaskListModel::appendTask(const Task& task) {
    const int row = taskCount();
    // The empty row takes the task and a new empty row is inserted below it.
    beginInsertRows({}, row + 1, row + 1);
    tasks_.push_back(task);
    endInsertRows();
    // The former empty row showed only its number, so all its columns, Number to SearchId, are
    // reported changed.
    changed(row, Number, SearchId);
    return row;
}

void TaskListModel::removeTaskRow(int row) {
    // The empty row and -1 are not tasks, so nothing is removed.
    if (row < 0 || row >= taskCount())
        return;
    beginRemoveRows({}, row, row);
    tasks_.erase(tasks_.begin() + row);
    endRemoveRows();
    // The numbers of the rows below changed with their positions.
    if (row < rowCount())
        emit dataChanged(index(row, Number), index(rowCount() - 1, Number));
}

int TaskListModel::rowOf(int searchId) const {
    // A binary search by SearchID, correct only while tasks_ stays in ascending SearchID order,
    // which load and appendTask rely on their callers to keep.
    const auto it = std::lower_bound(tasks_.begin(), tasks_.end(), searchId,
                                     [](const Task& task, int id) { return task.searchId < id; });
    return it != tasks_.end() && it->searchId == searchId ? static_cast<int>(it - tasks_.begin())
                                                          : -1;
}

std::optional<int> TaskListModel::searchIdAt(int row) const {
    if (row < 0 || row >= taskCount())
        return std::nullopt;
    return tasks_[row].searchId;
}

std::optional<TaskState> TaskListModel::stateAt(int row) const {
    if (row < 0 || row >= taskCount())
        return std::nullopt;
    return tasks_[row].state;
}

void TaskListModel::setState(int row, TaskState state) {
    if (row < 0 || row >= taskCount())
        return;
    tasks_[row].state = state;
    changed(row, State, State);
}

void TaskListModel::setCollected(int row, long long collected) {
    if (row < 0 || row >= taskCount())
        return;
    tasks_[row].collected = collected;
    changed(row, Collected, Collected);
}

void TaskListModel::setLastOutcome(int row, RunOutcome outcome) {
    // No dataChanged is emitted, because the outcome is shown only in the tooltip, which is built
    // each time it is asked for.
    if (row >= 0 && row < taskCount())
        tasks_[row].lastOutcome = outcome;
}

void TaskListModel::changed(int row, Column first, Column last) {
    emit dataChanged(index(row, first), index(row, last));
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    // The extra row is the empty one at the end.
    return parent.isValid() ? 0 : taskCount() + 1;
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Centre alignment is given for every cell, the empty row included, before the row is checked.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const int row = index.row();
    if (role == Qt::DisplayRole && index.column() == Number)
        return QString::number(row + 1);
    // The empty row has nothing else to show.
    if (row >= taskCount())
        return {};
    const Task& task = tasks_[row];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case State:
                    return StateText(task.state);
                case Name:
                    return task.termName;
                case Collected:
                    return QString::number(task.collected);
                case Total:
                    return task.totalNum;
                case SearchId:
                    return QString::number(task.searchId);
            }
            return {};
        case StateRole:
            // The row's state as an int, read by the delegate's icon drawing.
            return static_cast<int>(task.state);
        case ShareRole: {
            bool isNumber = false;
            const double total = task.totalNum.toDouble(&isNumber);
            if (!isNumber || total <= 0)
                return {};
            // For example, 250 collected of "1000" gives 0.25, and more collected than the total
            // is clamped to 1.
            return std::clamp(task.collected / total, 0.0, 1.0);
        }
        case Qt::ToolTipRole:
            // Pages gone through are not reported by the runs: the row is read when asked.
            return TaskToolTip(task.searchId, task.lastOutcome);
    }
    return {};
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return CentredHeader(kHeaders, section, orientation, role);
}

}  // namespace corpgather
