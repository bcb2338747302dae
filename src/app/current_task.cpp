/*
 * Keeps the current task's ID in one variable, starting at 0.
 */
#include "current_task.h"

namespace corpgather {
namespace {

int currentTaskId = 0;

}  // namespace

int CurrentTaskID() {
    return currentTaskId;
}

void SetCurrentTaskID(int searchId) {
    currentTaskId = searchId;
}

}  // namespace corpgather
