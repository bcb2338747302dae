#include "store/database_maintenance.h"

#include <filesystem>
#include <system_error>

#include "store/database.h"

namespace corpgather {

Result<void> ClearDatabase() {
    Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    for (const char* statement : {"DELETE FROM SearchTask", "DELETE FROM Company"}) {
        if (auto deleted = ExecuteSQL(statement); !deleted)
            return deleted;
    }
    return transaction.commit();
}

Result<void> CompactDatabase() {
    // Programs before this one compacted into this file and could leave it behind.
    std::error_code ignored;
    std::filesystem::remove(DatabasePath() + ".tmp", ignored);
    if (auto opened = OpenDatabase(); !opened)
        return opened;
    // VACUUM commits through the write-ahead log, so a failure at any point leaves the old
    // content; the checkpoint then moves the compacted pages into the file itself. A reader
    // still holding an old snapshot only defers that move, so its result is not an error.
    if (auto vacuumed = ExecuteSQL("VACUUM"); !vacuumed)
        return vacuumed;
    RunSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    return {};
}

}  // namespace corpgather
