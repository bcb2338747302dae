#include "task_control.h"

#include <climits>
#include <optional>

#include "current_task.h"
#include "export_excel_dialog.h"
#include "message_box.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "task_grid.h"
#include "task_list_model.h"
#include "text/whole_number.h"

namespace corpgather {
namespace {

const QString kNotice = QStringLiteral("提示");

// The registry's slot of a task is its SearchID; a task the table does not hold has none.
std::optional<int> TaskSlotIndex(int searchId) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    if (!task || !*task)
        return std::nullopt;
    return searchId;
}

}  // namespace

TaskControl::TaskControl(RunRegistry& runs, RunReports& reports, TaskGrid& grid,
                         TaskListModel& model, QObject* parent)
    : QObject(parent), runs_(runs), reports_(reports), grid_(grid), model_(model) {
    connect(&grid_, &TaskGrid::toggleRequested, this, &TaskControl::N_TaskClick);
    connect(&grid_, &TaskGrid::deleteRequested, this, &TaskControl::N_DeleteClick);
    connect(&grid_, &TaskGrid::exportRequested, this, &TaskControl::N3Click);
    connect(&grid_, &TaskGrid::currentTaskChosen, this, &TaskControl::grdTaskDblClick);
    connect(&reports_, &RunReports::running, this, &TaskControl::taskRunning);
    connect(&reports_, &RunReports::countChanged, this, &TaskControl::countChanged);
    connect(&reports_, &RunReports::ended, this, &TaskControl::taskEnded);
}

void TaskControl::LoadTaskGrid() {
    grid_.InitTaskGrid(&model_);
    // A list that cannot be read stays empty: the header and the empty row.
    if (const Result<std::vector<TaskRow>> tasks = ListTasks())
        model_.load(*tasks);
    loaded_ = true;
}

int TaskControl::TaskGridRow(int searchId) const {
    return model_.rowOf(searchId);
}

void TaskControl::ToggleTask(int searchId, int row) {
    if (!loaded_ || !TaskSlotIndex(searchId))
        return;
    if (runs_.isAlive(searchId) && !runs_.isPaused(searchId)) {
        model_.setState(row, TaskState::Stopped);
        runs_.pause(searchId);
        return;
    }
    const int limit = GetRunTaskNum();
    const Result<RunRegistry::StartAnswer> answer = runs_.startWithin(searchId, limit);
    if (!answer) {
        model_.setState(row, TaskState::Stopped);
        MsgBox(QStringLiteral("任务未能开始采集：%1").arg(QString::fromStdString(answer.error())),
               kNotice, kMsgBoxOk);
        return;
    }
    if (*answer == RunRegistry::StartAnswer::Refused) {
        model_.setState(row, TaskState::Stopped);
        MsgBox(QStringLiteral("系统设置为%1个线程，不能在启动线程了！").arg(limit), kNotice,
               kMsgBoxOk);
        return;
    }
    SetCurrentTaskID(searchId);
    model_.setState(row, TaskState::Running);
}

Result<void> TaskControl::AddTask(const TSearchTask& task) {
    if (!loaded_)
        return Failure{"任务列表未能载入，请重新打开名录搜索窗口"};
    if (Result<void> added = corpgather::AddTask(task); !added)
        return added;
    // The insert took the text as a whole number, so it reads as one here.
    const WholeNumberRules rules{.blanks = " \t", .plusSign = true, .min = INT_MIN, .max = INT_MAX};
    TaskListModel::Task shown;
    shown.searchId = static_cast<int>(ParseWholeNumber(task.SearchID, rules).value_or(0));
    shown.termName = QString::fromStdString(task.TermName);
    shown.totalNum = QString::fromStdString(task.TotalNum);
    const int row = model_.appendTask(shown);
    grid_.setCurrentIndex(model_.index(row, TaskListModel::Number));
    return {};
}

void TaskControl::StopAllThreads() {
    runs_.stopAll();
}

void TaskControl::N_TaskClick(int row) {
    if (const std::optional<int> id = model_.searchIdAt(row))
        ToggleTask(*id, row);
}

void TaskControl::N_DeleteClick(int row) {
    const std::optional<int> id = model_.searchIdAt(row);
    if (!id)
        return;
    if (MsgBox(QStringLiteral("删除任务的同时将删除任务下的所有名录,是否继续？"), kNotice,
               kMsgBoxOkCancel) != kMsgBoxResultOk) {
        return;
    }
    // The run ends first, its held-back records stored, so that nothing collects for a task
    // that is gone; its end leaves the row "-1" should the delete itself fail.
    runs_.retire(*id);
    if (!MarkTaskDeleted(*id))
        return;
    model_.removeTaskRow(model_.rowOf(*id));
    MsgBox(QStringLiteral("删除成功！"), kNotice, kMsgBoxOk);
}

void TaskControl::N3Click(int row) {
    if (const std::optional<int> id = model_.searchIdAt(row))
        ExportTaskToExcel(*id);
}

void TaskControl::grdTaskDblClick(int row) {
    if (const std::optional<int> id = model_.searchIdAt(row))
        SetCurrentTaskID(*id);
}

void TaskControl::taskRunning(int searchId) {
    // A run paused before its start was reported stays shown as paused.
    if (runs_.isPaused(searchId))
        return;
    model_.setState(TaskGridRow(searchId), TaskState::Running);
}

void TaskControl::countChanged(int searchId, qlonglong collected) {
    model_.setCollected(TaskGridRow(searchId), collected);
}

void TaskControl::taskEnded(int searchId, RunOutcome outcome) {
    const int row = TaskGridRow(searchId);
    model_.setLastOutcome(row, outcome);
    // Only a finished run finishes the task; any other end leaves it to be started again.
    model_.setState(row,
                    outcome == RunOutcome::Finished ? TaskState::Finished : TaskState::Stopped);
}

}  // namespace corpgather
