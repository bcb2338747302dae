/*
 * Builds a task row's tooltip from the task table and the failed-page count, both read again on
 * every call.
 */
#include "task_tooltip.h"

#include "store/failed_pages.h"
#include "store/task_store.h"

namespace corpgather {
namespace {

QString outcomeText(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Finished:
            return QStringLiteral("已完成");
        case RunOutcome::Stopped:
            return QStringLiteral("已停止");
        case RunOutcome::Incomplete:
            return QStringLiteral("未完成，有页面获取失败");
        case RunOutcome::Failed:
            break;
    }
    // Failed, and any value outside the enum, reach this text.
    return QStringLiteral("出错中止（详见 Log.txt）");
}

// Without a run in this window, the row tells whether the task finished or was begun.
QString outcomeText(const TaskRow& task) {
    if (task.isFinish == 1)
        return outcomeText(RunOutcome::Finished);
    // A row that is not finished but has no pages and no records counted has never run.
    if (task.page == 0 && task.num == 0)
        return QStringLiteral("尚未运行");
    return QStringLiteral("未完成");
}

}  // namespace

QString TaskToolTip(int searchId, std::optional<RunOutcome> lastOutcome) {
    const Result<std::optional<TaskRow>> task = ReadTask(searchId);
    // When the row cannot be read or no longer exists, only the last outcome is shown, or nothing
    // at all.
    if (!task || !*task)
        return lastOutcome ? QStringLiteral("上次运行：") + outcomeText(*lastOutcome) : QString();
    const TaskRow& row = **task;
    // An unknown total shows as "?", giving for example "已采集页数：3 / ?".
    const QString totalPage = row.totalPage ? QString::number(*row.totalPage) : QStringLiteral("?");
    QString text = QStringLiteral("已采集页数：%1 / %2").arg(row.page).arg(totalPage);
    // The failed-page line appears only when the count was read and is positive; a read error just
    // leaves it out.
    if (const Result<long long> failed = CountFailedPages(searchId); failed && *failed > 0)
        text += QStringLiteral("\n获取失败的页面：%1（再次开始采集时重试）").arg(*failed);
    return text + QStringLiteral("\n上次运行：") +
           (lastOutcome ? outcomeText(*lastOutcome) : outcomeText(row));
}

}  // namespace corpgather
