/*
 * Exercises the settings kept in CorpGather.ini under the test home. Getters read integer options
 * from [Option] and host names from [Hosts], falling back to defaults. The writers WriteOptions
 * and WriteHosts merge new values into the file. Each test writes the file and then calls getters,
 * so a getter must see the content now on disk rather than an earlier parse. On failure a writer
 * must leave the file as it was and return a message naming the path and the cause.
 * SetAppPathOverride moves the settings folder for the missing-folder and non-UTF-8 folder cases.
 */
#include "store/settings.h"

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_paths.h"
#include "support/test_support.h"

namespace corpgather {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// These are the values GetHosts gives for any host key that is missing, empty or not a single
// value.
void expectDefaultHosts(const MarketplaceHosts& hosts) {
    EXPECT_EQ(hosts.market, "china.alibaba.com");
    EXPECT_EQ(hosts.shopSuffix, ".cn.alibaba.com");
    EXPECT_EQ(hosts.companySite, "company.china.alibaba.com");
    EXPECT_EQ(hosts.memberProfile, "member.china.alibaba.com");
}

// The fresh home holds no settings file, so every getter answers with its default, while the file
// name is still resolved inside the home folder.
TEST(SettingsTest, MissingFileGivesDefaults) {
    test::TempHome home;
    EXPECT_EQ(GetIniFileName(), home.file("CorpGather.ini"));
    EXPECT_EQ(GetTimeOut(), 60);
    EXPECT_EQ(GetTryNum(), 3);
    EXPECT_EQ(GetDisplay(), 500);
    EXPECT_EQ(GetRunTaskNum(), 3);
    EXPECT_EQ(GetSaveNum(), 25);
    EXPECT_EQ(GetIntervalData(), 500);
    EXPECT_EQ(GetIntervalTime(), 60);
    EXPECT_EQ(GetComListDisplay(), 0);
    EXPECT_EQ(GetRetryDelay(), 2);
    EXPECT_EQ(GetConcurrency(), 1);
    EXPECT_EQ(GetHostDelay(), 0);
    expectDefaultHosts(GetHosts());
}

TEST(SettingsTest, EachGetterReadsItsOwnKey) {
    test::TempHome home;
    // Every key gets a distinct value, so a getter that read another key would return a wrong
    // number.
    home.writeFile("CorpGather.ini",
                   "[Option]\nTimeOut=1\nTryNum=2\nDisplay=3\nRunTaskNum=4\nSaveNum=5\n"
                   "IntervalData=6\nIntervalTime=7\nComListDisplay=8\nRetryDelay=9\n"
                   "Concurrency=10\nHostDelay=11\n"
                   "[Hosts]\nMarket=127.0.0.1:18080\nShopSuffix=.shop.localhost:18080\n"
                   "CompanySite=company.localhost:18080\nMemberProfile=member.localhost\n");
    EXPECT_EQ(GetTimeOut(), 1);
    EXPECT_EQ(GetTryNum(), 2);
    EXPECT_EQ(GetDisplay(), 3);
    EXPECT_EQ(GetRunTaskNum(), 4);
    EXPECT_EQ(GetSaveNum(), 5);
    EXPECT_EQ(GetIntervalData(), 6);
    EXPECT_EQ(GetIntervalTime(), 7);
    EXPECT_EQ(GetComListDisplay(), 8);
    EXPECT_EQ(GetRetryDelay(), 9);
    EXPECT_EQ(GetConcurrency(), 10);
    EXPECT_EQ(GetHostDelay(), 11);
    const MarketplaceHosts hosts = GetHosts();
    EXPECT_EQ(hosts.market, "127.0.0.1:18080");
    EXPECT_EQ(hosts.shopSuffix, ".shop.localhost:18080");
    EXPECT_EQ(hosts.companySite, "company.localhost:18080");
    EXPECT_EQ(hosts.memberProfile, "member.localhost");
}

// Only a whole number replaces the default of 25. Decimal, leading-zero (010 gives 10), 0x or 0X
// hex (0x1F gives 31), blank-padded and quoted forms all count. The value 99999999999 does not fit
// an int and falls back, and a key with another name is not read.
TEST(SettingsTest, ValueIsReadOnlyWhenItIsAWholeNumber) {
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {"SaveNum=5", 5},     {"SaveNum=99999", 99999}, {"SaveNum=-3", -3},
        {"SaveNum=0", 0},     {"SaveNum=010", 10},      {"SaveNum=0x1F", 31},
        {"SaveNum=0X10", 16}, {"SaveNum= 7 ", 7},       {"SaveNum=\"8\"", 8},
        {"SaveNum=abc", 25},  {"SaveNum=", 25},         {"SaveNum=5.5", 25},
        {"SaveNum=5abc", 25}, {"SaveNum=1,2", 25},      {"SaveNum=0x", 25},
        {"SaveNum=0xZ", 25},  {"SaveNum=--5", 25},      {"SaveNum=99999999999", 25},
        {"Other=5", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh home for each case keeps one case's file from answering for the next.
        test::TempHome home;
        home.writeFile("CorpGather.ini", std::string("[Option]\n") + c.line + "\n");
        EXPECT_EQ(GetSaveNum(), c.expected);
    }
}

TEST(SettingsTest, EmptyOrListHostGivesTheDefault) {
    test::TempHome home;
    // Market is empty, ShopSuffix reads as a list because of the comma, and CompanySite sits under
    // the wrong section. All four host fields therefore keep their defaults.
    home.writeFile("CorpGather.ini",
                   "[Hosts]\nMarket=\nShopSuffix=a,b\n[Option]\nCompanySite=elsewhere\n");
    expectDefaultHosts(GetHosts());
}

// Each rewrite keeps the same length, and the old modification time is put back. A reader judging
// freshness by size and time alone would go on returning 5.
TEST(SettingsTest, RewriteOfTheSameSizeAndTimeIsSeen) {
    test::TempHome home;
    const auto path = home.file("CorpGather.ini");
    home.writeFile("CorpGather.ini", "[Option]\nTimeOut=5\nTryNum=1\n");
    const auto stamp = std::filesystem::last_write_time(path);
    EXPECT_EQ(GetTimeOut(), 5);
    // Another QSettings on the file in this process must not hand its parse to ours.
    QSettings(QString::fromStdString(path), QSettings::IniFormat).value("Option/TimeOut");

    home.writeFile("CorpGather.ini", "[Option]\nTimeOut=7\nTryNum=2\n");
    std::filesystem::last_write_time(path, stamp);
    EXPECT_EQ(GetTimeOut(), 7);

    // A writer works on the content now on disk, not on what was parsed before.
    home.writeFile("CorpGather.ini", "[Option]\nTimeOut=8\nTryNum=3\n");
    std::filesystem::last_write_time(path, stamp);
    // The merge must start from the file as it now stands. Starting from the earlier parse would
    // put TimeOut 7 and TryNum 2 back.
    ASSERT_TRUE(WriteOptions({{"SaveNum", 30}}));
    EXPECT_EQ(GetTimeOut(), 8);
    EXPECT_EQ(GetTryNum(), 3);
    EXPECT_EQ(GetSaveNum(), 30);
}

TEST(SettingsTest, WritersKeepEveryOtherSectionAndKey) {
    test::TempHome home;
    home.writeFile("CorpGather.ini",
                   "[Window]\nLeft=10\nTitle=采集\n[Option]\nTryNum=4\nTimeOut=9\n"
                   "[Hosts]\nMarket=127.0.0.1:18080\n");
    // The second writer must start from what the first one saved. TimeOut and Display keep their
    // new values, and TryNum, [Window] and [Hosts] keys the writers did not name survive.
    ASSERT_TRUE(test::Succeeded(WriteOptions({{"TimeOut", 30}, {"Display", 100}})));
    ASSERT_TRUE(test::Succeeded(
        WriteHosts({"m.localhost:1", ".s.localhost:2", "c.localhost:3", "p.localhost:4"})));

    EXPECT_EQ(GetTimeOut(), 30);
    EXPECT_EQ(GetDisplay(), 100);
    EXPECT_EQ(GetTryNum(), 4);
    const MarketplaceHosts hosts = GetHosts();
    EXPECT_EQ(hosts.market, "m.localhost:1");
    EXPECT_EQ(hosts.shopSuffix, ".s.localhost:2");
    EXPECT_EQ(hosts.companySite, "c.localhost:3");
    EXPECT_EQ(hosts.memberProfile, "p.localhost:4");
    const std::string content = home.readFile("CorpGather.ini");
    EXPECT_NE(content.find("[Window]"), std::string::npos);
    EXPECT_NE(content.find("Left=10"), std::string::npos);
    // The non-ASCII value is looked for in the raw file text, so the writer must keep it as
    // written, not escaped.
    EXPECT_NE(content.find("Title=采集"), std::string::npos);
    EXPECT_NE(content.find("TimeOut=30"), std::string::npos);
}

// With no file present, the writer creates one, and keys it was not given still read as their
// defaults.
TEST(SettingsTest, WriterCreatesAMissingFile) {
    test::TempHome home;
    ASSERT_TRUE(WriteOptions({{"RunTaskNum", 5}}));
    EXPECT_EQ(GetRunTaskNum(), 5);
    EXPECT_EQ(GetTimeOut(), 60);
}

// Makes the folder read-only for this thread, root included (root's override of file
// permissions goes with a non-zero file system user id).
class ReadOnlyFolder final {
public:
    // Only read and enter bits are left for all three classes. Root is not stopped by mode bits,
    // so the file system user id is switched too, and the previous one is kept for the destructor.
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        using std::filesystem::perms;
        const perms readAndEnter = perms::owner_read | perms::owner_exec | perms::group_read |
                                   perms::group_exec | perms::others_read | perms::others_exec;
        std::filesystem::permissions(folder_, readAndEnter);
        if (geteuid() == 0)
            previousFsuid_ = setfsuid(65534);
    }
    // The user id goes back first so that the permission change runs with the original rights. The
    // owner then gets full access again.
    ~ReadOnlyFolder() {
        if (previousFsuid_ >= 0)
            setfsuid(previousFsuid_);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Trying to create a file in the folder is the real test of whether writes are refused.
    bool holds() const { return !std::ofstream(folder_ / "probe").is_open(); }

private:
    std::filesystem::path folder_;
    int previousFsuid_ = -1;
};

TEST(SettingsTest, FailedWriteLeavesTheFileAsItWas) {
    test::TempHome home;
    const std::string content = "[Option]\nTimeOut=9\n[Other]\nKey=1\n";
    home.writeFile("CorpGather.ini", content);
    {
        ReadOnlyFolder readOnly(home.path());
        // Where the mode change does not stop writes, the test is skipped rather than failed.
        if (!readOnly.holds())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        // The writer must fail before touching the file, and its message must name the unchanged
        // file and the missing access.
        const auto written = WriteOptions({{"TimeOut", 30}});
        EXPECT_FALSE(written);
        EXPECT_THAT(written.error(),
                    HasSubstr("设置未能保存，设置文件未作改动：" + home.file("CorpGather.ini")));
        EXPECT_THAT(written.error(), HasSubstr("没有读写该文件或其所在文件夹的权限"));
        // WriteHosts fails the same way, even when it writes back the values just read.
        EXPECT_FALSE(WriteHosts(GetHosts()));
        EXPECT_EQ(GetTimeOut(), 9);
    }
    // Once access is restored, the file holds its old bytes and the folder holds only that file,
    // so nothing temporary was left behind.
    EXPECT_EQ(home.readFile("CorpGather.ini"), content);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()),
                            std::filesystem::directory_iterator{}),
              1);

    const auto missing = home.path() / "missing";
    // The settings folder now points at a path that does not exist. The writer must report the
    // missing folder and not create it.
    SetAppPathOverride(missing.string());
    const auto written = WriteOptions({{"TimeOut", 30}});
    EXPECT_FALSE(written);
    EXPECT_THAT(written.error(), HasSubstr("文件夹不存在"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Saving would drop what QSettings could not read, so the file is kept and the user told.
TEST(SettingsTest, AMalformedFileIsKeptAndToldOfByName) {
    test::TempHome home;
    const std::string content = "[Option]\nTimeOut=90\n[Hosts\nMarket=127.0.0.1:8080\n";
    home.writeFile("CorpGather.ini", content);
    // The "[Hosts" header lacks its closing bracket, so the writer refuses to save. The message
    // shows the settings path, not a temporary file's path, and the parser's reason goes to
    // Log.txt.
    const auto written = WriteOptions({{"TimeOut", 30}});
    EXPECT_FALSE(written);
    EXPECT_THAT(written.error(), HasSubstr(home.file("CorpGather.ini")));
    EXPECT_THAT(written.error(), HasSubstr("格式有误"));
    EXPECT_THAT(written.error(), Not(HasSubstr("/tmp/CorpGather-")));
    EXPECT_EQ(home.readFile("CorpGather.ini"), content);
    EXPECT_THAT(home.readFile("Log.txt"), HasSubstr("malformed"));
}

// A folder whose name is no UTF-8 (GBK, say) is a folder like any other.
TEST(SettingsTest, AFolderNamedInOtherBytesHoldsTheSettings) {
    test::TempHome home;
    const std::filesystem::path folder = home.path() / "\xC4\xA3\xBE\xDF";
    std::filesystem::create_directory(folder);
    SetAppPathOverride(folder.string());
    // The folder name is raw bytes. Writes and reads must reach the same file, and no second file
    // under a re-encoded name may appear.
    ASSERT_TRUE(test::Succeeded(WriteOptions({{"TimeOut", 90}})));
    ASSERT_TRUE(test::Succeeded(WriteOptions({{"TryNum", 5}})));
    EXPECT_EQ(GetTimeOut(), 90);
    EXPECT_EQ(GetTryNum(), 5);
    EXPECT_TRUE(std::filesystem::exists(folder / "CorpGather.ini"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator{}),
              1);
}

}  // namespace
}  // namespace corpgather
