#include "store/schema.h"

#include <vector>

#include "store/company_record.h"

namespace corpgather::store_detail {
namespace {

constexpr const char* kSearchTaskTable =
    "CREATE TABLE IF NOT EXISTS SearchTask ("
    "SearchID INTEGER PRIMARY KEY, "
    "EngineID INTEGER, "
    "SearchEngine TEXT, "
    "SearchName TEXT, "
    "Url TEXT, "
    "Utf8 TEXT, "
    "HttpMethod INTEGER, "
    "TotalNum INTEGER, "
    "TotalPage INTEGER, "
    "TermName TEXT, "
    "Page INTEGER NOT NULL DEFAULT 0, "
    "Num INTEGER NOT NULL DEFAULT 0, "
    "InfoNum INTEGER NOT NULL DEFAULT 0, "
    "IsFinish INTEGER NOT NULL DEFAULT 0, "
    "Del INTEGER NOT NULL DEFAULT 0)";

std::string companyTable() {
    std::string sql =
        "CREATE TABLE IF NOT EXISTS Company (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "SearchID INTEGER";
    for (std::size_t i = 0; i < kCompanyColumnCount; ++i) {
        sql += ", \"";
        sql += CompanyColumnName(i);
        sql += "\" TEXT";
    }
    sql += ')';
    return sql;
}

// Serves every statement on one task's rows. Its entries are ordered by SearchID and then by
// row number, so a task's rows come in the order they were collected, as an export lists them.
constexpr const char* kCompanyIndex =
    "CREATE INDEX IF NOT EXISTS CompanyByTask ON Company (SearchID)";

// Pages a run could not get, kept until a later run gets them: a task is finished only when
// none is left. Kind is "listing", "contact" or "profile"; PageNo is a listing page's number
// (0 for company pages) and MemberID a company page's member (empty for listing pages).
// Attempts adds up the tries of every run; FailedAt is the local time of the last failure.
constexpr const char* kFailedPageTable =
    "CREATE TABLE IF NOT EXISTS FailedPage ("
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "SearchID INTEGER NOT NULL, "
    "Kind TEXT NOT NULL, "
    "Url TEXT NOT NULL, "
    "PageNo INTEGER NOT NULL DEFAULT 0, "
    "MemberID TEXT NOT NULL DEFAULT '', "
    "Attempts INTEGER NOT NULL DEFAULT 0, "
    "LastError TEXT NOT NULL DEFAULT '', "
    "FailedAt TEXT NOT NULL DEFAULT '')";

// One row per page of a task: a page that fails again updates its row.
constexpr const char* kFailedPageIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS FailedPageByTask ON FailedPage (SearchID, Kind, Url)";

Result<void> exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    Failure failure{message ? message : sqlite3_errmsg(db)};
    sqlite3_free(message);
    return failure;
}

// The statements in one transaction: all of them take effect or none.
Result<void> execAll(sqlite3* db, const std::vector<std::string>& statements) {
    if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun)
        return begun;
    for (const std::string& sql : statements) {
        if (auto made = exec(db, sql); !made) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return made;
        }
    }
    auto committed = exec(db, "COMMIT");
    if (!committed)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return committed;
}

bool hasTable(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                           &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

}  // namespace

Result<void> CreateSchema(sqlite3* db) {
    return execAll(
        db, {kSearchTaskTable, companyTable(), kCompanyIndex, kFailedPageTable, kFailedPageIndex});
}

Result<void> AddLaterTables(sqlite3* db) {
    // Looked up first, so that opening a file whose tables are complete writes nothing.
    if (hasTable(db, "FailedPage"))
        return {};
    return execAll(db, {kFailedPageTable, kFailedPageIndex});
}

}  // namespace corpgather::store_detail
