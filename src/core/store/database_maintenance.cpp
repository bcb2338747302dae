#include "store/database_maintenance.h"

#include <filesystem>
#include <system_error>

#include "store/database.h"
#include "store/file_failure.h"

namespace corpgather {
namespace {

// A file that cannot be opened is told as such; a statement that fails on it, as `what`.
Result<void> told(std::string_view what, const Result<void>& done) {
    if (done)
        return done;
    return FileFailure(what, DatabasePath(), DatabaseFault(done.error()), done.error());
}

}  // namespace

Result<void> ClearDatabase() {
    if (auto opened = OpenDatabase(); !opened)
        return opened;
    constexpr std::string_view kFailed = "数据库清空失败，数据未作改动";
    Transaction transaction;
    if (!transaction.begun())
        return told(kFailed, transaction.begun());
    for (const char* statement :
         {"DELETE FROM SearchTask", "DELETE FROM Company", "DELETE FROM FailedPage"}) {
        if (auto deleted = ExecuteSQL(statement); !deleted)
            return told(kFailed, deleted);
    }
    return told(kFailed, transaction.commit());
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
        return told("数据库压缩失败，数据未作改动", vacuumed);
    RunSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    return {};
}

}  // namespace corpgather
