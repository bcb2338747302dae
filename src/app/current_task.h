#pragma once

namespace corpgather {

// The task whose records the company list shows in single-task mode: program-wide, of the
// user-interface thread, 0 until a task is made current.
int CurrentTaskID();
void SetCurrentTaskID(int searchId);

}  // namespace corpgather
