#pragma once

#include <QObject>

#include "base/result.h"
#include "run/run_observer.h"

namespace corpgather {

class RunRegistry;
class RunReports;
class TaskGrid;
class TaskListModel;
struct TSearchTask;

// What the task list does: loads the tasks, starts, pauses, deletes and exports them, adds new
// ones, and shows what their runs report. The runs are the program's registry, one per task
// keyed by SearchID; the list never touches a run but through it.
class TaskControl final : public QObject {
    Q_OBJECT

public:
    TaskControl(RunRegistry& runs, RunReports& reports, TaskGrid& grid, TaskListModel& model,
                QObject* parent = nullptr);

    // Fills the list from the table; until it has, no task can be started or added.
    void LoadTaskGrid();
    bool loaded() const { return loaded_; }

    // Starts or pauses the task shown in `row`: a running task pauses; otherwise its paused run
    // goes on, or a new run starts, within RunTaskNum runs alive, else the limit message.
    void ToggleTask(int searchId, int row);
    // Stores the described task and appends its row, which becomes the current row.
    Result<void> AddTask(const TSearchTask& task);
    // Ends every run; what they had posted is dropped.
    void StopAllThreads();

    // The task's row in the list; -1 when it has none (deleted, or unknown).
    int TaskGridRow(int searchId) const;

private:
    void N_TaskClick(int row);
    void N_DeleteClick(int row);
    void N3Click(int row);
    void grdTaskDblClick(int row);

    void taskRunning(int searchId);
    void countChanged(int searchId, qlonglong collected);
    void taskEnded(int searchId, RunOutcome outcome);

    RunRegistry& runs_;
    RunReports& reports_;
    TaskGrid& grid_;
    TaskListModel& model_;
    bool loaded_ = false;
};

}  // namespace corpgather
