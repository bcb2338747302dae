/*
 * Checks how a failure's cause is sorted into a FileFault, either from the database's error
 * wording or from an errno value, and what FileFailure does with it. The user gets a message with
 * the heading, the path, advice for the fault and a pointer to Log.txt. The raw detail is written
 * only to that log in the temporary home.
 */
#include "store/file_failure.h"

#include <cerrno>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(FileFailureTest, TheCauseIsReadFromTheDatabasesOrTheSystemsWords) {
    const struct {
        std::string detail;
        FileFault fault;
    } cases[] = {
        {"file is encrypted or is not a database", FileFault::NotOurs},
        {"database disk image is malformed", FileFault::NotOurs},
        {"database is locked", FileFault::InUse},
        {"attempt to write a readonly database", FileFault::NoAccess},
        {"unable to open database file", FileFault::NoAccess},
        {"database or disk is full", FileFault::DiskFull},
        {"cannot create /x/SearchCom.mdb: " + std::string(std::strerror(ENOENT)),
         FileFault::NoFolder},
        {"cannot create /x/SearchCom.mdb: " + std::string(std::strerror(EACCES)),
         FileFault::NoAccess},
        {"no such table: Company", FileFault::Other},
    };
    // The detail is streamed into each expectation so that a failing case names its own wording.
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseFault(c.detail), c.fault) << c.detail;
    EXPECT_EQ(SystemFault(EROFS), FileFault::NoAccess);
    EXPECT_EQ(SystemFault(ENOSPC), FileFault::DiskFull);
}

TEST(FileFailureTest, TheUserReadsTheFileAndWhatToDoTheLogTheDetailOnce) {
    test::TempHome home;
    const std::string path = home.file("SearchCom.mdb");
    const Failure told =
        FileFailure("无法打开数据库文件", path, FileFault::InUse, "database is locked");
    EXPECT_THAT(told.message, HasSubstr("无法打开数据库文件：" + path + "\n"));
    EXPECT_THAT(told.message, HasSubstr("请关闭占用它的程序后再试"));
    EXPECT_THAT(told.message, HasSubstr("Log.txt"));
    // The raw database wording must stay out of what the user reads; only the log holds it.
    EXPECT_THAT(told.message, Not(HasSubstr("locked")));

    // With the call above, four identical failures are reported here, yet the first and last
    // positions of "locked" in the log coincide. So the same path and detail are logged only once.
    for (int again = 0; again < 3; ++again)
        FileFailure("无法打开数据库文件", path, FileFault::InUse, "database is locked");
    const std::string log = home.readFile("Log.txt");
    EXPECT_THAT(log, HasSubstr(path + ": database is locked"));
    EXPECT_EQ(log.find("locked"), log.rfind("locked"));
}

}  // namespace
}  // namespace corpgather
