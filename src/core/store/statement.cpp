/*
 * Wraps one SQLite write statement prepared on the thread's connection: bind the parameters, exec,
 * then bind again for the next run. Preparation and binding errors are held rather than returned.
 * A caller can therefore bind a whole row and check once, at exec.
 */
#include "store/connection.h"
#include "store/database.h"

namespace corpgather {

struct Statement::Impl {
    sqlite3_stmt* statement = nullptr;
    Result<void> prepared;
    Result<void> bound;  // the first failed binding since the last exec
    int changedRows = 0;

    ~Impl() { sqlite3_finalize(statement); }

    // Only the first binding failure is kept, since bound stops being ok after it.
    void check(int rc) {
        if (rc != SQLITE_OK && bound)
            bound = store_detail::FailureOf(sqlite3_db_handle(statement));
    }
};

Statement::Statement(const std::string& sql) : impl_(std::make_unique<Impl>()) {
    const Result<sqlite3*> db = store_detail::ThreadConnection();
    if (!db) {
        impl_->prepared = db.failure();
        return;
    }
    if (sqlite3_prepare_v2(*db, sql.c_str(), -1, &impl_->statement, nullptr) != SQLITE_OK) {
        impl_->prepared = store_detail::FailureOf(*db);
        // The pointer is nulled so every later bind returns at once.
        sqlite3_finalize(impl_->statement);
        impl_->statement = nullptr;
    } else if (!impl_->statement) {
        impl_->prepared = Failure{"no statement to run"};
    }
}

Statement::~Statement() = default;

const Result<void>& Statement::prepared() const {
    return impl_->prepared;
}

void Statement::bind(int index, std::string_view text) {
    if (!impl_->statement)
        return;
    // A null pointer would bind NULL; empty text must stay text.
    impl_->check(sqlite3_bind_text(impl_->statement, index, text.data() ? text.data() : "",
                                   static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void Statement::bind(int index, long long value) {
    if (!impl_->statement)
        return;
    impl_->check(sqlite3_bind_int64(impl_->statement, index, value));
}

void Statement::bindNull(int index) {
    if (!impl_->statement)
        return;
    impl_->check(sqlite3_bind_null(impl_->statement, index));
}

int Statement::changedRows() const {
    return impl_->changedRows;
}

Result<void> Statement::exec() {
    if (!impl_->prepared)
        return impl_->prepared;
    // A held binding failure is returned without stepping, and the bindings are still cleared
    // below.
    Result<void> ran = impl_->bound;
    impl_->changedRows = 0;
    if (ran) {
        int rc = sqlite3_step(impl_->statement);
        // Any rows the statement yields are stepped past until it finishes.
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(impl_->statement);
        if (rc == SQLITE_DONE) {
            impl_->changedRows = sqlite3_changes(sqlite3_db_handle(impl_->statement));
        } else {
            ran = store_detail::FailureOf(sqlite3_db_handle(impl_->statement));
        }
    }
    // Reset and cleared after every run, failed or not. The next row then starts from NULL
    // parameters with no held failure, which lets CommitCompanyBatch reuse one insert.
    sqlite3_reset(impl_->statement);
    sqlite3_clear_bindings(impl_->statement);
    impl_->bound = {};
    return ran;
}

}  // namespace corpgather
