#include "task_tooltip.h"

#include "store/task_store.h"

namespace corpgather {
namespace {

QString outcomeText(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Finished:
            return QStringLiteral("已完成");
        case RunOutcome::Stopped:
            return QStringLiteral("已停止");
        case RunOutcome::Failed:
            break;
    }
    return QStringLiteral("出错中止（详见 Log.txt）");
}

// Without a run in this window, the row tells whether the task finished or was begun.
QString outcomeText(const TaskRow& task) {
    if (task.isFinish == 1)
        return outcomeText(RunOutcome::Finished);
    if (task.page == 0 && task.num == 0)
        return QStringLiteral("尚未运行");
    return QStringLiteral("未完成");
}

}  // namespace

QString TaskToolTip(int searchId, std::optional<RunOutcome> lastOutcome) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    if (!task || !*task)
        return lastOutcome ? QStringLiteral("上次运行：") + outcomeText(*lastOutcome) : QString();
    const TaskRow& row = **task;
    const QString totalPage = row.totalPage ? QString::number(*row.totalPage) : QStringLiteral("?");
    return QStringLiteral("已采集页数：%1 / %2\n上次运行：%3")
        .arg(row.page)
        .arg(totalPage)
        .arg(lastOutcome ? outcomeText(*lastOutcome) : outcomeText(row));
}

}  // namespace corpgather
