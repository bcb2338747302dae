/*
 * Wraps one SQLite read statement on the calling thread's connection as a cursor. OpenQuery
 * prepares it, records its column names and steps to the first row. Callers read fields by name or
 * index while eof() is false and call next() to advance. A step error ends the rows and is kept in
 * status(), so loops check status() afterwards. close() finalizes the statement, and the Query can
 * be opened again.
 */
#include <vector>

#include "store/connection.h"
#include "store/database.h"
#include "text/whole_number.h"

namespace corpgather {
namespace {

// Folds only ASCII A–Z; other bytes, such as UTF-8 column names, must match exactly. Folding keeps
// lengths, so unequal sizes fail at once.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Text in a numeric column reads with blanks around it, and without a "+".
constexpr WholeNumberRules kColumnText{.blanks = " "};

}  // namespace

struct Query::Impl {
    sqlite3_stmt* statement = nullptr;
    // Starts true so a Query never opened reads as having no rows and every field as absent.
    bool eof = true;
    Result<void> status;
    std::vector<std::string> names;

    ~Impl() { sqlite3_finalize(statement); }

    void reset() {
        sqlite3_finalize(statement);
        statement = nullptr;
        eof = true;
        status = {};
        names.clear();
    }

    // Steps to the next row; an error ends the rows and is kept as the query's status.
    void step() {
        const int rc = sqlite3_step(statement);
        // Set for errors as well as SQLITE_DONE, so read loops stop on either and must check
        // status to tell them apart.
        eof = rc != SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            status = store_detail::FailureOf(sqlite3_db_handle(statement));
    }

    // The column of that name (ASCII letters in any case, as SQL names compare), or -1.
    int column(std::string_view name) const {
        // After the last row no column is found, so field readers return empty values instead of
        // touching a finished statement. Duplicate names resolve to the first one.
        if (eof)
            return -1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (sameName(names[i], name))
                return static_cast<int>(i);
        }
        return -1;
    }
};

Query::Query() : impl_(std::make_unique<Impl>()) {}

Query::~Query() = default;

bool Query::isOpen() const {
    return impl_->statement != nullptr;
}

bool Query::eof() const {
    return impl_->eof;
}

Result<void> Query::status() const {
    return impl_->status;
}

void Query::next() {
    if (!impl_->eof)
        impl_->step();
}

void Query::close() {
    impl_->reset();
}

int Query::columnCount() const {
    return static_cast<int>(impl_->names.size());
}

std::string Query::columnName(int column) const {
    return column >= 0 && column < columnCount() ? impl_->names[column] : std::string{};
}

bool Query::isNull(std::string_view name) const {
    const int column = impl_->column(name);
    return column < 0 || sqlite3_column_type(impl_->statement, column) == SQLITE_NULL;
}

long long Query::fieldInt(std::string_view name) const {
    const int column = impl_->column(name);
    if (column < 0)
        return 0;
    switch (sqlite3_column_type(impl_->statement, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(impl_->statement, column);
        case SQLITE_FLOAT:
            // A real value is cut toward zero: 12.9 reads 12 and -12.9 reads -12.
            return static_cast<long long>(sqlite3_column_double(impl_->statement, column));
        case SQLITE_TEXT:
            // " 7 " reads 7, while "+7" or "7a" reads 0.
            return ParseWholeNumber(text(column), kColumnText).value_or(0);
        default:
            return 0;
    }
}

std::string Query::fieldText(std::string_view name) const {
    const int column = impl_->column(name);
    return column < 0 ? std::string{} : text(column);
}

std::string Query::text(int column) const {
    if (impl_->eof || column < 0 || column >= columnCount())
        return {};
    // A NULL column gives a null pointer here. The length is taken after the text, so it counts
    // the converted bytes, embedded zeros included.
    const auto* bytes = sqlite3_column_text(impl_->statement, column);
    if (!bytes)
        return {};
    return {reinterpret_cast<const char*>(bytes),
            static_cast<std::size_t>(sqlite3_column_bytes(impl_->statement, column))};
}

Result<void> OpenQuery(Query& query, const std::string& statement) {
    try {
        // Finalizes any earlier statement first, so a failed open leaves the Query closed rather
        // than on its old rows.
        query.close();
        const Result<sqlite3*> db = store_detail::ThreadConnection();
        if (!db)
            return db.failure();
        auto& impl = *query.impl_;
        if (sqlite3_prepare_v2(*db, statement.c_str(), -1, &impl.statement, nullptr) != SQLITE_OK) {
            Failure failure = store_detail::FailureOf(*db);
            query.close();
            return failure;
        }
        // Text with no statement in it, such as only blanks or a comment, prepares without error
        // but yields no statement.
        if (!impl.statement)
            return Failure{"no statement to open"};
        for (int i = 0; i < sqlite3_column_count(impl.statement); ++i) {
            const char* name = sqlite3_column_name(impl.statement, i);
            impl.names.emplace_back(name ? name : "");
        }
        // Opening lands on the first row, or on eof for an empty result. An error at this step
        // closes the Query and is returned.
        impl.step();
        Result<void> opened = impl.status;
        if (!opened)
            query.close();
        return opened;
    } catch (const std::exception& error) {
        query.close();
        return Failure{error.what()};
    } catch (...) {
        query.close();
        return Failure{"unknown error"};
    }
}

bool OpenSQL(Query& query, const std::string& statement) {
    return OpenQuery(query, statement).ok();
}

}  // namespace corpgather
