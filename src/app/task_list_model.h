#pragma once

#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "run/run_observer.h"
#include "task_state.h"

namespace corpgather {

struct TaskRow;

// The rows of the task list: one per task in ascending SearchID order, then one empty row that
// is no task. Every row is numbered in column 0, the empty one included.
class TaskListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Number, State, Name, Collected, Total, SearchId, ColumnCount };
    // The share of 总数 the task has collected (0 to 1), for the 已搜索 cell; none when
    // 总数 is no positive number.
    static constexpr int ShareRole = Qt::UserRole + 1;
    // The row's TaskState as an int; none on the empty row.
    static constexpr int StateRole = Qt::UserRole + 2;

    struct Task {
        int searchId = 0;
        TaskState state = TaskState::Stopped;
        QString termName;
        long long collected = 0;
        QString totalNum;
        std::optional<RunOutcome> lastOutcome;  // of the last run that ended in this window
    };

    explicit TaskListModel(QObject* parent = nullptr);

    // The tasks of the table, each "1" when finished and "-1" otherwise.
    void load(const std::vector<TaskRow>& tasks);
    // The empty last row becomes the task's row (its SearchID above every other), and a new
    // empty row follows. Returns the task's row.
    int appendTask(const Task& task);
    // Every row below moves up by one.
    void removeTaskRow(int row);

    // The task's row; -1 when the list has no such task.
    int rowOf(int searchId) const;
    std::optional<int> searchIdAt(int row) const;
    std::optional<TaskState> stateAt(int row) const;
    int taskCount() const { return static_cast<int>(tasks_.size()); }

    void setState(int row, TaskState state);
    void setCollected(int row, long long collected);
    void setLastOutcome(int row, RunOutcome outcome);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void changed(int row, Column first, Column last);

    std::vector<Task> tasks_;
};

}  // namespace corpgather
