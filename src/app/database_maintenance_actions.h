#pragma once

namespace corpgather {

class RunRegistry;
class TfrmMain;

// "数据库清空": after the user agrees, stops every collection run, empties both tables, closes
// the search window and opens a fresh one. A clear that fails is shown in the error box and
// leaves the windows as they are.
void ClearDatabaseCommand(TfrmMain& mainWindow, RunRegistry& runs);

// "数据库压缩": compacts the database in place while the running collection runs wait, then
// lets them go on.
void CompactDatabaseCommand(RunRegistry& runs);

}  // namespace corpgather
