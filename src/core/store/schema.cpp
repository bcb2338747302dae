/*
 * Builds the SearchTask table, the Company table with one text column per company field, and an
 * index on Company's SearchID. All of this happens inside one IMMEDIATE transaction that is rolled
 * back on any failure.
 */
#include "store/schema.h"

#include "store/company_record.h"

namespace corpgather::store_detail {
namespace {

// The counters are NOT NULL with default 0, so AddTask's insert starts them at 0 and Page=Page+1
// updates never meet NULL. TotalNum and TotalPage stay nullable for unknown totals.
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
    // Each name is double-quoted so non-keyword or non-ASCII names work. With fields A and B the
    // text ends in , "A" TEXT, "B" TEXT).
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

Result<void> exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    // sqlite3_exec's own message is preferred. Freeing it is a no-op when it is null.
    Failure failure{message ? message : sqlite3_errmsg(db)};
    sqlite3_free(message);
    return failure;
}

}  // namespace

Result<void> CreateSchema(sqlite3* db) {
    // IMMEDIATE takes the write lock before the first CREATE, so a second process is held off at
    // BEGIN rather than between statements.
    if (auto begun = exec(db, "BEGIN IMMEDIATE"); !begun)
        return begun;
    for (const std::string& sql :
         {std::string(kSearchTaskTable), companyTable(), std::string(kCompanyIndex)}) {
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

}  // namespace corpgather::store_detail
