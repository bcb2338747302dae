#pragma once

#include <QPixmap>
#include <QString>

namespace corpgather {

// A task's state as the task list shows it: its text in the 状态 cell, its icon over that text.
enum class TaskState { Stopped = -1, Running = 0, Finished = 1 };

QString StateText(TaskState state);

// The state's icon, read once from the program folder; null when its file cannot be read.
const QPixmap& StateIcon(TaskState state);

}  // namespace corpgather
