#pragma once

class QTableView;

namespace corpgather {

// What the task list and the company list share: rows of 20 px, a header row of 20 px, cell text
// in Tahoma and header text in 宋体, both 12 px; whole rows selected one at a time; columns the
// user may resize; no editing. The header is named after the grid, whose accessible name is
// set before.
void SetGridLook(QTableView& grid);

}  // namespace corpgather
