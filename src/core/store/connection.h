#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "base/result.h"

// This thread's connection to the database file. Internal to the store library: only its own
// sources see SQLCipher's sqlite3.h.
namespace corpgather::store_detail {

// This thread's connection, opened (or reopened on a changed program folder) as needed, or why
// the file cannot be opened.
Result<sqlite3*> ThreadConnection();

// Tells this thread's connections apart: changes whenever the thread opens a new one.
std::uint64_t ThreadConnectionId();

// The connection's message for its last failed call.
Failure FailureOf(sqlite3* db);

}  // namespace corpgather::store_detail
