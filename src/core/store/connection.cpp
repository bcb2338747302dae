#include "store/connection.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/app_paths.h"
#include "store/database.h"
#include "store/database_file.h"
#include "store/derived_key.h"
#include "store/file_failure.h"
#include "store/schema.h"

namespace corpgather {
namespace store_detail {
namespace {

constexpr std::string_view kPassword = "qtopbex19760412";
// Other threads and processes hold the write lock only for one batch; waiting this long
// rides out any of them instead of failing with "database is locked".
constexpr int kBusyTimeoutMs = 10000;

struct ThreadState {
    sqlite3* db = nullptr;
    std::string path;
    bool pinned = false;  // opened by OpenDatabaseFile: does not follow the program folder
    std::uint64_t id = 0;

    ThreadState() = default;
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
    ~ThreadState() { close(); }

    void close() {
        // close_v2 waits for queries the caller still holds instead of failing.
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
        pinned = false;
        id = 0;
    }
};

thread_local ThreadState state;
std::atomic<std::uint64_t> lastConnectionId{0};

Result<void> exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    Failure failure{message ? message : sqlite3_errmsg(db)};
    sqlite3_free(message);
    return failure;
}

Failure closed(sqlite3* db, Failure failure) {
    sqlite3_close_v2(db);
    return failure;
}

// Opens an existing file and checks the key. The first read derives the key (unless it is
// given raw) and checks it against the file; nothing is written to a file that fails here
// (wrong key, not a database, locked).
Result<sqlite3*> openWithKey(const std::string& path, std::string_view key) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        (!key.empty() && sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK)) {
        return closed(db, Failure{db ? sqlite3_errmsg(db) : "out of memory"});
    }
    // SQLCipher 3 pages default to 1 KiB; 4 KiB, the size of plain SQLite's, keeps a company
    // row with its long introduction on one page, and a batch encrypts a quarter as many.
    if (!key.empty()) {
        if (auto paged = exec(db, "PRAGMA cipher_page_size=4096"); !paged)
            return closed(db, paged.failure());
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (auto read = exec(db, "SELECT count(*) FROM sqlite_master"); !read)
        return closed(db, read.failure());
    return db;
}

// The salt at the start of an encrypted file; shorter for a new or empty file.
std::string fileSalt(const std::string& path) {
    std::string salt(kKeySaltBytes, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t read = fd < 0 ? 0 : ::pread(fd, salt.data(), salt.size(), 0);
    if (fd >= 0)
        ::close(fd);
    salt.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return salt;
}

// A file with a salt is keyed with the key derived for it once per process, which spares each
// further connection the derivation; should that key not open it, the passphrase still may,
// and a file that opens with neither fails as the passphrase fails.
Result<sqlite3*> openKeyed(const std::string& path, std::string_view key) {
    if (!key.empty()) {
        if (const std::string salt = fileSalt(path); salt.size() == kKeySaltBytes) {
            if (Result<sqlite3*> db = openWithKey(path, RawKey(key, salt)); db)
                return db;
        }
    }
    return openWithKey(path, key);
}

bool isEmptyFile(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::file_size(path, ignored) == 0;
}

// Moves the draft to `path` unless a file is there already, which counts as done.
bool publish(const std::string& draft, const std::string& path) {
    if (renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return true;
    // File systems without that flag mostly have hard links, which never replace either.
    return link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST;
}

// SQLCipher takes the salt of the key from the file's first page when keying, and makes one
// up for an empty file: a connection keying a new file before its creator wrote that page
// could never read it. So a new database is made complete under another name and linked into
// place, which fails harmlessly when another connection got there first.
Failure cannotCreate(const std::string& path) {
    return Failure{"cannot create " + path + ": " + std::strerror(errno)};
}

Result<void> createFile(const std::string& path, std::string_view key) {
    std::string draft = path + ".new-XXXXXX";
    const int fd = mkstemp(draft.data());
    if (fd < 0)
        return cannotCreate(path);
    ::close(fd);
    Result<void> made = [&]() -> Result<void> {
        const Result<sqlite3*> db = openKeyed(draft, key);
        if (!db)
            return db.failure();
        const Result<void> schema = CreateSchema(*db);
        if (sqlite3_close(*db) != SQLITE_OK && schema)
            return Failure{"cannot close " + draft};
        return schema;
    }();
    if (made && !publish(draft, path))
        made = cannotCreate(path);
    unlink(draft.c_str());
    return made;
}

Result<sqlite3*> openFile(const std::string& path, std::string_view key) {
    std::error_code ignored;
    // Only a missing file is created: anything else at the path is the user's.
    if (std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found) {
        if (auto created = createFile(path, key); !created)
            return created.failure();
    }
    // An empty file is an empty database, which gets the tables.
    const bool empty = isEmptyFile(path);
    const Result<sqlite3*> db = openKeyed(path, key);
    if (!db)
        return db;
    // Readers then never block the writer. In WAL mode synchronous NORMAL still commits each
    // batch atomically; only the last commits before a power cut can be lost.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (auto set = exec(*db, pragma); !set)
            return closed(*db, set.failure());
    }
    if (empty) {
        if (auto schema = CreateSchema(*db); !schema)
            return closed(*db, schema.failure());
    } else {
        // A file that cannot take them still serves everything else; the statements on the
        // missing tables then fail with their own message.
        static_cast<void>(AddLaterTables(*db));
    }
    return db;
}

Result<void> adopt(const std::string& path, std::string_view key, bool pinned) {
    state.close();
    const Result<sqlite3*> db = openFile(path, key);
    if (!db)
        return db.failure();
    state.db = *db;
    state.path = path;
    state.pinned = pinned;
    state.id = ++lastConnectionId;
    return {};
}

}  // namespace

Result<sqlite3*> ThreadConnection() {
    if (state.db && state.pinned)
        return state.db;
    const std::string path = DatabasePath();
    if (state.db && state.path == path)
        return state.db;
    if (auto adopted = adopt(path, kPassword, false); !adopted) {
        return FileFailure("无法打开数据库文件", path, DatabaseFault(adopted.error()),
                           adopted.error());
    }
    return state.db;
}

std::uint64_t ThreadConnectionId() {
    return state.id;
}

Failure FailureOf(sqlite3* db) {
    return Failure{sqlite3_errmsg(db)};
}

}  // namespace store_detail

std::string DatabasePath() {
    return GetAppPath() + "SearchCom.mdb";
}

Result<void> OpenDatabase() {
    if (auto db = store_detail::ThreadConnection(); !db)
        return db.failure();
    return {};
}

Result<void> OpenDatabaseFile(const std::string& path, std::string_view key) {
    return store_detail::adopt(path, key, true);
}

void CloseDatabase() {
    store_detail::state.close();
}

}  // namespace corpgather
