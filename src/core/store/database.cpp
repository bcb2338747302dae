/*
 * Runs statements on this thread's connection and ties a transaction to an object's lifetime.
 * ExecuteSQL turns a failed statement, a connection that cannot be opened or a thrown exception
 * into a Failure. Transaction keeps the connection id taken at BEGIN, and both commit and the
 * destructor act only while the thread's connection still has that id.
 */
#include "store/database.h"

#include "store/connection.h"

namespace corpgather {

Result<void> ExecuteSQL(const std::string& statement) {
    try {
        const Result<sqlite3*> db = store_detail::ThreadConnection();
        if (!db)
            return db.failure();
        char* message = nullptr;
        if (sqlite3_exec(*db, statement.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return {};
        Failure failure{message ? message : sqlite3_errmsg(*db)};
        sqlite3_free(message);
        return failure;
    } catch (const std::exception& error) {
        return Failure{error.what()};
    } catch (...) {
        return Failure{"unknown error"};
    }
}

bool RunSQL(const std::string& statement) {
    return ExecuteSQL(statement).ok();
}

// BEGIN IMMEDIATE takes the write lock at once, so a write later in the transaction cannot fail on
// a lock another connection took after BEGIN; the wait for that lock falls under the connection's
// busy timeout.
Transaction::Transaction() : begun_(ExecuteSQL("BEGIN IMMEDIATE")) {
    if (!begun_)
        return;
    active_ = true;
    connection_ = store_detail::ThreadConnectionId();
}

Transaction::~Transaction() {
    // A connection closed or replaced since BEGIN has rolled the transaction back itself.
    if (active_ && store_detail::ThreadConnectionId() == connection_)
        RunSQL("ROLLBACK");
}

Result<void> Transaction::commit() {
    if (!begun_)
        return begun_;
    if (!active_)
        return Failure{"the transaction has ended"};
    // A different id means the thread's connection was closed or reopened since BEGIN, so a COMMIT
    // now would run outside this transaction.
    if (store_detail::ThreadConnectionId() != connection_) {
        active_ = false;
        return Failure{"the connection of the transaction was closed"};
    }
    // On failure the transaction stays open, and the destructor rolls it back.
    Result<void> committed = ExecuteSQL("COMMIT");
    if (committed)
        active_ = false;
    return committed;
}

}  // namespace corpgather
