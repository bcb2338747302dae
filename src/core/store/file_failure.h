#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// How the failure of one of the user's files (the database, the settings file) is told: in
// Chinese, naming the file, the cause and what to do about it. The English detail of the
// library or the system goes to the log instead.
namespace corpgather {

enum class FileFault {
    NotOurs,   // not a database of this program, or damaged
    InUse,     // locked by another program
    NoAccess,  // no permission on the file or its folder, or a read-only disk
    NoFolder,  // the folder does not exist
    DiskFull,
    Malformed,  // a settings file that cannot be read as one
    Other,
};

// The fault behind a database's own message or a system error text.
FileFault DatabaseFault(std::string_view detail);
// The fault behind a system error number.
FileFault SystemFault(int error);

// `what` failed on the file at `path`: the message for the user. `detail` is written to the
// log, once for as long as the same detail keeps coming on this thread.
Failure FileFailure(std::string_view what, const std::string& path, FileFault fault,
                    std::string_view detail);

}  // namespace corpgather
