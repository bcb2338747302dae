/*
 * Turns a failure on one of the user's files into a Chinese message for the user and a line in the
 * log. DatabaseFault sorts a library or system message into a FileFault by the English phrases it
 * contains. SystemFault does the same for an errno value. FileFailure joins the caller's action,
 * the path and the advice for the fault, and logs the raw detail.
 */
#include "store/file_failure.h"

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

#include "text/event_log.h"

namespace corpgather {
namespace {

// Why, and what the user can do about it.
std::string_view advice(FileFault fault) {
    // Other, and any value outside the listed cases, leaves the switch and gets the general advice
    // after it.
    switch (fault) {
        case FileFault::NotOurs:
            return "该文件不是本软件的数据库，或已经损坏。请换回原来的数据库文件；或把它移到别处后"
                   "重新启动本软件，软件会新建一个空数据库。";
        case FileFault::InUse:
            return "该文件正被其他程序占用。请关闭占用它的程序后再试。";
        case FileFault::NoAccess:
            return "没有读写该文件或其所在文件夹的权限。请检查权限，或换一个可以写入的文件夹"
                   "（--home）。";
        case FileFault::NoFolder:
            return "该文件所在的文件夹不存在。请先建立这个文件夹，或换一个文件夹（--home）。";
        case FileFault::DiskFull:
            return "磁盘空间不足。请腾出空间后再试。";
        case FileFault::Malformed:
            return "该文件的格式有误。请用文本编辑器改正它（每节以 [节名] 开头，其下每行为 "
                   "键=值），或删除它（各项设置恢复默认值）后再试。";
        case FileFault::Other:
            break;
    }
    return "请检查该文件及其所在的磁盘后再试。";
}

// An empty or null message never counts as mentioned. Finding an empty text returns 0, so without
// this check every detail would match it.
bool mentions(std::string_view detail, const char* message) {
    return message && *message && detail.find(message) != std::string_view::npos;
}

}  // namespace

FileFault DatabaseFault(std::string_view detail) {
    const struct {
        int code;
        FileFault fault;
    } databaseCodes[] = {
        {SQLITE_NOTADB, FileFault::NotOurs},    {SQLITE_CORRUPT, FileFault::NotOurs},
        {SQLITE_BUSY, FileFault::InUse},        {SQLITE_LOCKED, FileFault::InUse},
        {SQLITE_READONLY, FileFault::NoAccess}, {SQLITE_PERM, FileFault::NoAccess},
        {SQLITE_CANTOPEN, FileFault::NoAccess}, {SQLITE_FULL, FileFault::DiskFull},
    };
    // The first code whose library text appears in the detail decides, so damage is tried before
    // locking, permission and full-disk texts.
    for (const auto& [code, fault] : databaseCodes) {
        if (mentions(detail, sqlite3_errstr(code)))
            return fault;
    }
    // Only these errno values are searched for as text. Their strerror wording is mapped through
    // SystemFault, so for example the ENOSPC text gives DiskFull.
    for (const int error : {ENOENT, EACCES, EPERM, EROFS, ENOSPC}) {
        if (mentions(detail, std::strerror(error)))
            return SystemFault(error);
    }
    return FileFault::Other;
}

FileFault SystemFault(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileFault::NoFolder;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFault::NoAccess;
        case ENOSPC:
        case EDQUOT:
            return FileFault::DiskFull;
        case EBUSY:
        case ETXTBSY:
            return FileFault::InUse;
        default:
            return FileFault::Other;
    }
}

Failure FileFailure(std::string_view what, const std::string& path, FileFault fault,
                    std::string_view detail) {
    // A file that cannot be opened is tried again by every statement; once in the log is enough.
    thread_local std::string lastLogged;
    // The key is the path plus the detail, so the same detail for another file is logged again.
    // Only a repeat of the line just logged on this thread is skipped.
    std::string line = path + ": " + std::string(detail);
    if (line != lastLogged) {
        WriteLog(line);
        lastLogged = std::move(line);
    }
    std::string message(what);
    message += "：";
    message += path;
    message += "\n";
    message += advice(fault);
    message += "\n（详细原因已写入 Log.txt）";
    return Failure{std::move(message)};
}

}  // namespace corpgather
