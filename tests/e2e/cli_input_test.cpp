/*
 * Runs the corpgather-cli binary through RunCli and checks its exit status, standard output and
 * standard error. Each test works in a fresh TempHome or SimulatedMarket folder, so no run sees
 * another's database. Task rows are then read back with the store functions to check what task add
 * stored. Status 2 marks refused input and 1 a listing that could not be read for its counts.
 */
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/app_paths.h"
#include "store/database.h"
#include "store/task_store.h"
#include "support/child_process.h"
#include "support/run_fixture.h"

// What corpgather-cli makes of its command line: help, options around the command, the input
// of task add, and paths in any encoding.
namespace corpgather::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

bool isEmptyFolder(const std::filesystem::path& folder) {
    return std::filesystem::is_empty(folder);
}

TEST(CliInputTest, EveryCommandAnswersHelpAndTouchesNothing) {
    TempHome home;
    // The program folder of a command that forgot its --help would be this one.
    setenv("CORPGATHER_HOME", home.path().c_str(), 1);
    // Each usage is matched as the start of standard output, so help must print there, exit 0 and
    // leave standard error empty. The last case shows that --help wins even after complete export
    // arguments.
    const struct {
        std::vector<std::string> arguments;
        const char* usage;
    } commands[] = {
        {{"--help"}, "[--home DIR] COMMAND"},
        {{"init", "--help"}, "init"},
        {{"task", "--help"}, "task add|list|run|delete"},
        {{"task", "add", "--help"}, "task add --url"},
        {{"task", "list", "-h"}, "task list"},
        {{"task", "run", "--help"}, "task run ID"},
        {{"task", "delete", "--help"}, "task delete ID"},
        {{"demo", "--help"}, "demo"},
        {{"export", "--help"}, "export ID"},
        {{"export", "7", "--out", "x.xlsx", "--help"}, "export ID"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(::testing::PrintToString(command.arguments));
        const CommandResult result = RunCli(command.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(result.out, StartsWith(std::string("Usage: corpgather-cli ") + command.usage));
        EXPECT_EQ(result.err, "");
    }
    // The folder stays empty only if no command that answered help created anything in the folder
    // that CORPGATHER_HOME names.
    EXPECT_TRUE(isEmptyFolder(home.path()));
}

TEST(CliInputTest, ExportHelpNamesTheColumnsAndStyles) {
    const CommandResult result = RunCli({"export", "--help"});
    // Export help must list the asterisked headings, other column headings and the style names.
    for (const char* name :
         {"会员帐号*", "注册信息*", "搜索时间", "会员类型", "esNormal", "esBrick", "esWheat"})
        EXPECT_THAT(result.out, HasSubstr(name));
    EXPECT_THAT(RunCli({"--help"}).out, HasSubstr("export --help"));
}

TEST(CliInputTest, TheProgramFolderMayBeNamedBeforeOrAfterTheCommand) {
    // HOME is replaced below with each case's own fresh folder, so a case passes only if --home
    // took effect where it stood, the --home=DIR form included.
    const std::vector<std::vector<std::string>> placements = {
        {"--home", "HOME", "init"},         {"init", "--home", "HOME"},
        {"task", "--home", "HOME", "list"}, {"task", "list", "--home", "HOME"},
        {"--home=HOME", "task", "list"},
    };
    for (auto arguments : placements) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        TempHome home;
        for (std::string& argument : arguments) {
            // Four is the length of HOME: --home=HOME becomes --home= followed by the folder's
            // path.
            if (const size_t at = argument.find("HOME"); at != std::string::npos)
                argument.replace(at, 4, home.path().string());
        }
        const CommandResult result = RunCli(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        // Even task list leaves SearchCom.mdb in the folder it used, so the file shows which
        // folder the option chose.
        EXPECT_TRUE(std::filesystem::exists(home.file("SearchCom.mdb")));
    }
}

// A folder named in GBK, as a Chinese system of old names it.
TEST(CliInputTest, PathsAreTakenAsTheSystemGivesThem) {
    TempHome parent;
    // The folder name is raw bytes passed on unconverted through path and string(), so the program
    // must open it exactly as given.
    const std::filesystem::path home = parent.path() / "\xC4\xA3\xBE\xDF";
    std::filesystem::create_directory(home);
    ASSERT_EQ(RunCli({"--home", home.string(), "init"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "SearchCom.mdb"));
    // Both counts are given, so add stores the task without reading the unreachable listing, as
    // the last check in WhatCannotRunIsRefusedWithTheReason shows.
    const CommandResult added =
        RunCli({"task", "add", "--home", home.string(), "--url", "http://127.0.0.1:1/?beginPage=1&",
                "--total-page", "1", "--total-num", "0", "--term", "\xBE\xDF"});
    ASSERT_EQ(added.status, 0) << added.err;

    const std::filesystem::path out = parent.path() / "\xB5\xC6\xBE\xDF.xlsx";
    const CommandResult exported =
        RunCli({"--home", home.string(), "export", "0", "--out", out.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(exported.out, out.string() + "\n");
    // Text that is no UTF-8 is stored with its bad bytes replaced, as a page's are.
    SetAppPathOverride(home.string());
    EXPECT_EQ(ReadTask(0).value()->termName, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

class CliAddTest : public ::testing::Test {
protected:
    // Three pages of five entries: a full run stores 15 companies, and the listing's own page
    // count is 3.
    CliAddTest() : market_({"--pages", "3", "--per-page", "5"}) {}

    CommandResult add(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(),
                         {"--home", market_.home().path().string(), "task", "add"});
        return RunCli(arguments);
    }
    std::string listing(const std::string& query) {
        return market_.sim().baseUrl() + "/company/company_search.htm?" + query;
    }

    SimulatedMarket market_;
};

TEST_F(CliAddTest, TheTaskIsNamedAfterTheAddresssSearchWords) {
    const struct {
        const char* keywords;
        const char* name;
    } cases[] = {
        {"keywords=%C4%A3%BE%DF", "模具"},  // the marketplace's own: GBK
        {"keywords=LED+%B5%C6", "LED 灯"},
        {"keywords=模具", "模具"},  // typed in as it is
        {"keywords=", ""},
        {"n=y", ""},
    };
    // Every case adds a task to the same folder, so IDs count up from 0 in the order the cases
    // run.
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        const CommandResult added =
            add({"--url", listing(std::string(c.keywords) + "&beginPage=1&")});
        ASSERT_EQ(added.status, 0) << added.err;
        // Search words are decoded whether percent-encoded GBK or typed raw, and plus becomes a
        // blank. An empty or missing keywords parameter gives an empty name.
        EXPECT_EQ(ReadTask(id++).value()->termName, c.name);
    }
}

TEST_F(CliAddTest, AnAddressEndingInItsPageNumberIsWalkedToTheEnd) {
    const CommandResult added = add({"--url", listing("keywords=abc&beginPage=1")});
    ASSERT_EQ(added.status, 0) << added.err;
    // The stored address gains a trailing ampersand, so the page number is followed by the & that
    // the value readers need.
    EXPECT_EQ(ReadTask(0).value()->url, listing("keywords=abc&beginPage=1&"));
    const CommandResult ran =
        RunCli({"--home", market_.home().path().string(), "task", "run", "0"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(CountCompanies(0), 15);
}

TEST_F(CliAddTest, WhatCannotRunIsRefusedWithTheReason) {
    const std::string url = listing("keywords=abc&beginPage=1&");
    // Status 2 covers counts or engine out of range (99999999999 is beyond int), a first page
    // after the last, page 0 and no beginPage. Status 1 covers a listing that cannot be read while
    // a count is missing.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"--url", url, "--total-page", "-5", "--total-num", "-1"}, 2, "--total-page needs"},
        {{"--url", url, "--total-page", "0"}, 2, "--total-page needs"},
        {{"--url", url, "--total-page", "99999999999"}, 2, "--total-page needs"},
        {{"--url", url, "--total-num", "-1"}, 2, "--total-num needs"},
        {{"--url", url, "--engine-id", "5"}, 2, "--engine-id 5 cannot run"},
        {{"--url", listing("beginPage=4&"), "--total-page", "3"}, 2, "before the address's first"},
        {{"--url", listing("beginPage=5&")}, 2, "the listing's page count 3 is before"},
        {{"--url", listing("beginPage=0&"), "--total-page", "3"}, 2, "pages count from 1"},
        {{"--url", listing("page=1")}, 2, "no page number"},
        {{"--url", "http://127.0.0.1:1/?beginPage=1&", "--total-page", "3"},
         1,
         "give both --total-page N and --total-num N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandResult result = add(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
    EXPECT_EQ(ListTasks().value().size(), 0u);

    // The hint works: with both counts, a listing that cannot be read now is added.
    EXPECT_EQ(
        add({"--url", "http://127.0.0.1:1/?beginPage=1&", "--total-page", "3", "--total-num", "60"})
            .status,
        0);
}

TEST_F(CliAddTest, TaskListColumnsStayInLineWithLongTotals) {
    // The first row's totals are far wider than their headings; the second row's counts come from
    // the listing: 3 pages and 15 companies.
    ASSERT_EQ(add({"--url", listing("beginPage=1&"), "--total-num", "123456789012345",
                   "--total-page", "2147483647", "--term", "长"})
                  .status,
              0);
    ASSERT_EQ(add({"--url", listing("beginPage=1&"), "--term", "短"}).status, 0);
    const CommandResult listed = RunCli({"--home", market_.home().path().string(), "task", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> lines;
    for (size_t at = 0; at < listed.out.size();) {
        const size_t end = listed.out.find('\n', at);
        lines.push_back(listed.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    // Every column ends where its heading ends: the name begins at the same place.
    const size_t name = lines[0].find("NAME");
    // find returns byte offsets, so both names start at the same byte only if every column before
    // NAME pads to one width.
    EXPECT_EQ(lines[1].find("长"), name);
    EXPECT_EQ(lines[2].find("短"), name);
    EXPECT_EQ(lines[1].find("123456789012345") + 15, lines[0].find("TOTAL") + 5);
    // Totals are right-aligned to the end of TOTAL. For example, " 15 " found at p ends its digits
    // at p+3, just as 123456789012345 found at q ends at q+15.
    EXPECT_EQ(lines[2].find(" 15 ") + 3, lines[0].find("TOTAL") + 5);
}

}  // namespace
}  // namespace corpgather::test
