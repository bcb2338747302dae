#pragma once

#include <string>

#include <sqlite3.h>

#include "base/result.h"

namespace corpgather::store_detail {

// Creates the tables and index of an empty database. Safe to run by several processes on the
// same new file at once: it is one transaction of CREATE … IF NOT EXISTS.
Result<void> CreateSchema(sqlite3* db);

}  // namespace corpgather::store_detail
