#pragma once

#include <optional>

#include <QString>

#include "run/run_observer.h"

namespace corpgather {

// The tooltip of a task's row: the result pages gone through of TotalPage, and how the task's
// last run ended (`lastOutcome` when a run ended since the window opened, else what the task
// row tells). Everything the tooltip tells is put together here, read afresh from the table.
QString TaskToolTip(int searchId, std::optional<RunOutcome> lastOutcome);

}  // namespace corpgather
