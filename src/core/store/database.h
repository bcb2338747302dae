#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

// The database file SearchCom.mdb in the program folder: a SQLCipher database keyed with the
// compiled-in password. Every thread has its own connection to the file (WAL, busy timeout);
// a connection that could not be opened is tried again by the next statement of its thread,
// and one whose program folder has changed is reopened on the new file. Queries, statements and
// transactions work on the connection of the thread that made them and stay on that thread.
namespace corpgather {

std::string DatabasePath();

// Opens this thread's connection now. A missing file is created with the empty schema; an
// existing file that cannot be opened (wrong key, not a database, locked) is never touched.
Result<void> OpenDatabase();

// Closes this thread's connection; the next statement opens it again.
void CloseDatabase();

// A forward-only row set that the caller owns and reads; see OpenQuery.
class Query final {
public:
    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool isOpen() const;
    bool eof() const;
    // A failure when the rows ended on an error rather than after the last row.
    Result<void> status() const;
    void next();
    void close();

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(std::string_view name) const;
    // Integer read of a field; NULL, a missing field or text that is no number reads as 0.
    long long fieldInt(std::string_view name) const;
    // Text read of a field; NULL or a missing field reads as empty text.
    std::string fieldText(std::string_view name) const;
    std::string text(int column) const;

private:
    friend Result<void> OpenQuery(Query& query, const std::string& statement);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs one statement that returns no rows on this thread's connection. Never throws, shows
// and logs nothing.
Result<void> ExecuteSQL(const std::string& statement);

// Replaces the query's statement and opens it on this thread's connection, positioned on the
// first row. On failure the query is closed. Never throws, shows and logs nothing.
Result<void> OpenQuery(Query& query, const std::string& statement);

// The same two, for callers to whom only success counts.
bool RunSQL(const std::string& statement);
bool OpenSQL(Query& query, const std::string& statement);

// A prepared statement with bound parameters (1-based), for repeated writes. A statement that
// could not be prepared, or a binding that failed, makes the next exec() fail with its reason.
class Statement final {
public:
    explicit Statement(const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Whether the statement could be prepared, and why not.
    const Result<void>& prepared() const;
    void bind(int index, std::string_view text);
    void bind(int index, long long value);
    void bindNull(int index);
    // Runs the statement, then resets it for the next bindings.
    Result<void> exec();
    // Rows inserted, updated or deleted by the last exec.
    int changedRows() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// BEGIN IMMEDIATE on this thread's connection; rolled back on destruction unless committed.
class Transaction final {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Whether BEGIN succeeded; work done after a failed BEGIN would not be atomic.
    const Result<void>& begun() const { return begun_; }
    bool active() const { return active_; }
    Result<void> commit();

private:
    Result<void> begun_;
    bool active_ = false;
    std::uint64_t connection_ = 0;
};

}  // namespace corpgather
