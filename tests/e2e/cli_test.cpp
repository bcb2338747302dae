/*
 * Runs corpgather-cli as child processes against a simulated marketplace and checks exit codes,
 * output and the stored rows. Faults such as latency or an error status are set through the
 * simulator's /__sim/fault address and cleared with /__sim/reset before the run that must succeed.
 * Interrupted, killed and refused runs are checked for one row per company and for counters that
 * match the rows. Exit codes seen: 0, 2 bad input, 3 unreadable database, 4 unfinished, 5 claimed
 * elsewhere, 130 after SIGINT.
 */
#include <csignal>
#include <memory>
#include <random>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "support/child_process.h"
#include "support/run_fixture.h"

namespace corpgather::test {
namespace {

using ::testing::HasSubstr;

// The text with each row of blanks made one blank, for tables whose column widths may change.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // A blank is kept only when it does not follow another blank, so "a   b" becomes "a b";
        // tabs and newlines pass through unchanged.
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    }
    return out;
}

class CliTest : public ::testing::Test {
protected:
    // Four pages of 20 entries make 80 companies, the total that the checks below expect.
    CliTest()
        : market_({"--pages", "4", "--per-page", "20", "--layouts",
                   "detail=1,titlebar=1,site=1,unknown=1"}) {}

    // Prepends the fixture's folder, so every child, whether run through RunCli or started as a
    // ChildProcess, uses one database.
    std::vector<std::string> cli(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--home", market_.home().path().string()});
        return arguments;
    }
    CommandResult run(const std::vector<std::string>& arguments) const {
        return RunCli(cli(arguments));
    }

    void killAndResume(int concurrency, int latencyMs);

    // `task run 0` in a process of its own, against a marketplace slowed to 20 ms a response.
    std::unique_ptr<ChildProcess> startSlowRun() {
        // Latency is set before the child starts, so the run is still going when the test signals
        // it; callers clear it with /__sim/reset.
        HttpGet(market_.sim().baseUrl() + "/__sim/fault?kind=latency&param=20");
        return std::make_unique<ChildProcess>((binDir() / "corpgather-cli").string(),
                                              cli({"task", "run", "0"}));
    }
    static bool waitForAStoredRecord() {
        return waitFor(
            [] {
                // An empty result counts as not yet; waitFor keeps polling until a row is stored
                // or 20 seconds pass.
                const auto stored = CountCompanies(0);
                return stored && *stored >= 1;
            },
            std::chrono::seconds(20));
    }

    SimulatedMarket market_;
};

TEST_F(CliTest, AddReadsTheCountsFromTheFirstPageAndListShowsTheTask) {
    const CommandResult added =
        run({"task", "add", "--url", market_.listingUrl(1), "--term", "模具"});
    ASSERT_EQ(added.status, 0) << added.err;
    // add prints only the new task's ID; with no --total options given, the counts come from the
    // first listing page.
    EXPECT_EQ(added.out, "0\n");
    const TaskRow task = ReadTask(0).value().value();
    EXPECT_EQ(task.totalPage, 4);
    EXPECT_EQ(task.totalNum, 80);
    EXPECT_EQ(task.termName, "模具");

    const CommandResult listed = run({"task", "list"});
    ASSERT_EQ(listed.status, 0);
    EXPECT_THAT(listed.out, HasSubstr("模具"));
    EXPECT_THAT(listed.out, HasSubstr("0/4"));
}

TEST_F(CliTest, RunStoresEveryCompanyAndPrintsPlainProgressLines) {
    ASSERT_EQ(run({"task", "add", "--url", market_.listingUrl(1)}).status, 0);
    const CommandResult ran = run({"task", "run", "0"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_THAT(ran.out, HasSubstr("page 4/4, 80 records"));
    EXPECT_EQ(ran.out.find('\r'), std::string::npos);  // not a terminal: no rewritten line
    EXPECT_EQ(CountCompanies(0), 80);
    EXPECT_EQ(ReadTask(0).value()->isFinish, 1);
}

TEST_F(CliTest, BadInputGivesAClearMessageAndExitCode) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // Every case here is refused with status 2, and a non-numeric ID gets a different message from
    // an unknown one.
    const Case cases[] = {
        {{"frobnicate"}, 2, "unknown command"},
        {{"task", "run", "42"}, 2, "unknown task 42"},
        {{"task", "run", "abc"}, 2, "not a task ID"},
        {{"task", "add", "--url", "ftp://x/?beginPage=1&"}, 2, "not an http address"},
        {{"task", "add", "--url", "http://127.0.0.1:1/list?page=1"}, 2, "no page number"},
        {{"task", "add", "--url", "http://127.0.0.1:1/?beginPage=1&", "--total-page", "x"},
         2,
         "whole number"},
        {{"task", "add"}, 2, "--url"},
    };
    for (const Case& c : cases) {
        const CommandResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

TEST(CliDatabaseTest, UnreadableDatabaseIsReportedAndKept) {
    TempHome home;
    const std::string garbage(4096, 'x');
    home.writeFile("SearchCom.mdb", garbage);
    const CommandResult result = RunCli({"--home", home.path().string(), "task", "list"});
    // Status 3, and the file is left byte for byte as it was: the program must not overwrite a
    // file it cannot open.
    EXPECT_EQ(result.status, 3);
    EXPECT_THAT(result.err, HasSubstr("无法打开数据库文件：" + home.file("SearchCom.mdb")));
    EXPECT_THAT(result.err, HasSubstr("不是本软件的数据库"));
    EXPECT_EQ(home.readFile("SearchCom.mdb"), garbage);
}

TEST_F(CliTest, InterruptStopsCleanlyAndTheTaskResumes) {
    ASSERT_EQ(run({"task", "add", "--url", market_.listingUrl(1)}).status, 0);
    const std::unique_ptr<ChildProcess> running = startSlowRun();
    ChildProcess& first = *running;
    ASSERT_TRUE(waitForAStoredRecord());
    first.signal(SIGINT);
    // 130 is 128 plus SIGINT's number 2, the usual shell status for an interrupted process.
    EXPECT_EQ(first.wait(std::chrono::seconds(10)), 130) << first.errors();
    EXPECT_THAT(first.output(), HasSubstr("stopped"));
    EXPECT_EQ(ReadTask(0).value()->isFinish, 0);
    // The stored-record counter matches the rows, so at the stop no record was counted without
    // being stored, or stored without being counted.
    EXPECT_EQ(ReadNum(0).value(), CountCompanies(0).value());

    // Clears the latency so that the resumed run collects the rest quickly.
    HttpGet(market_.sim().baseUrl() + "/__sim/reset");
    EXPECT_EQ(run({"task", "run", "0"}).status, 0);
    EXPECT_EQ(CountCompanies(0), 80);
}

// Killed without warning at random moments and run again until it finishes: every company
// is stored exactly once and the counters match the stored rows after every kill.
void CliTest::killAndResume(int concurrency, int latencyMs) {
    ASSERT_EQ(run({"task", "add", "--url", market_.listingUrl(1)}).status, 0);
    ASSERT_TRUE(Succeeded(WriteOptions({{"SaveNum", 6}, {"Concurrency", concurrency}})));
    HttpGet(market_.sim().baseUrl() +
            "/__sim/fault?kind=latency&param=" + std::to_string(latencyMs));

    // A fixed seed makes the kill moments repeat from one test run to the next.
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> delay(50, 600);
    int kills = 0;
    // At most 12 attempts, ending early once a run marks the task finished.
    for (int attempt = 0; attempt < 12 && ReadTask(0).value()->isFinish == 0; ++attempt) {
        ChildProcess cli((binDir() / "corpgather-cli").string(), this->cli({"task", "run", "0"}));
        // A wait of 50 to 600 ms that times out returns -1: the child is still running and is
        // killed without warning. A run that ended sooner is not counted as a kill.
        if (cli.wait(std::chrono::milliseconds(delay(random))) == -1) {
            cli.signal(SIGKILL);
            cli.wait();
            ++kills;
        }
        // This is checked after every attempt, killed or not, since a kill may land between
        // storing a row and counting it.
        EXPECT_EQ(ReadNum(0).value(), CountCompanies(0).value()) << "after attempt " << attempt;
    }
    EXPECT_GT(kills, 0);
    EXPECT_EQ(run({"task", "run", "0"}).status, 0);
    ASSERT_EQ(ReadTask(0).value()->isFinish, 1);
    Query members;
    ASSERT_TRUE(OpenSQL(members, "SELECT \"会员帐号\" FROM Company WHERE SearchID=0"));
    std::multiset<std::string> seen;
    for (; !members.eof(); members.next())
        seen.insert(members.text(0));
    // 80 rows and 80 distinct member accounts mean no company is missing and none is stored twice.
    EXPECT_EQ(seen.size(), 80u);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 80u);
}

TEST_F(CliTest, KilledRunsResumeToExactlyOneRecordPerCompany) {
    killAndResume(1, 4);
}

// Eight companies under way at each kill: those not stored in listing order are taken again.
TEST_F(CliTest, KilledConcurrentRunsResumeToExactlyOneRecordPerCompany) {
    killAndResume(8, 30);
}

// A run with a page that fails every try says so and exits 4; the list and `task failures`
// show the page; the next run, the fault gone, gets it and finishes.
TEST_F(CliTest, FailedPagesAreShownAndTheNextRunGetsThem) {
    ASSERT_EQ(run({"task", "add", "--url", market_.listingUrl(1)}).status, 0);
    // No pause between retries, so the failing page uses up its tries quickly.
    ASSERT_TRUE(Succeeded(WriteOptions({{"RetryDelay", 0}})));
    // %26 is an encoded ampersand, so the fault matches beginPage=3& and only listing page 3
    // answers 503.
    HttpGet(market_.sim().baseUrl() + "/__sim/fault?kind=status&param=503&match=beginPage=3%26");

    const CommandResult ran = run({"task", "run", "0"});
    EXPECT_EQ(ran.status, 4) << ran.err;
    EXPECT_THAT(ran.out, HasSubstr("task 0 unfinished: 60 records stored; 1 page failed (see "
                                   "Log.txt); run the task again to retry them"));
    const std::string listed = squeezed(run({"task", "list"}).out);
    EXPECT_THAT(listed, HasSubstr("FAILED"));
    EXPECT_THAT(listed, HasSubstr("open 60 80 2/4 1 "));
    const CommandResult failures = run({"task", "failures", "0"});
    EXPECT_EQ(failures.status, 0);
    EXPECT_THAT(squeezed(failures.out), HasSubstr("listing 3 3 "));
    EXPECT_THAT(failures.out, HasSubstr("HTTP status 503"));
    EXPECT_THAT(failures.out, HasSubstr(market_.listingUrl(3)));

    HttpGet(market_.sim().baseUrl() + "/__sim/reset");
    const CommandResult again = run({"task", "run", "0"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("task 0 finished: 80 records stored"));
    EXPECT_THAT(run({"task", "failures", "0"}).out, HasSubstr("task 0 has no failed pages"));
}

// One run per task across processes: a second process is refused while the first runs, and
// the claim of a killed run is taken over by the next.
TEST_F(CliTest, ASecondProcessIsRefusedAndAKilledRunsClaimIsTakenOver) {
    ASSERT_EQ(run({"task", "add", "--url", market_.listingUrl(1)}).status, 0);
    const std::unique_ptr<ChildProcess> running = startSlowRun();
    ChildProcess& first = *running;
    ASSERT_TRUE(waitForAStoredRecord());

    const CommandResult refused = run({"task", "run", "0"});
    // Status 5, and the refusal names the pid that holds the claim.
    EXPECT_EQ(refused.status, 5);
    EXPECT_THAT(refused.err,
                HasSubstr("task 0 is being collected by process " + std::to_string(first.pid())));

    // SIGKILL gives the first run no chance to release its claim, so the next run must take over a
    // claim whose holder is gone.
    first.signal(SIGKILL);
    first.wait();
    HttpGet(market_.sim().baseUrl() + "/__sim/reset");
    EXPECT_EQ(run({"task", "run", "0"}).status, 0);
    Query members;
    // Equal counts of rows and distinct members, both 80, mean that no company was stored twice
    // across the two runs.
    ASSERT_TRUE(OpenSQL(members,
                        "SELECT COUNT(DISTINCT \"会员帐号\") AS Members, COUNT(*) AS Rows "
                        "FROM Company WHERE SearchID=0"));
    EXPECT_EQ(members.fieldInt("Members"), 80);
    EXPECT_EQ(members.fieldInt("Rows"), 80);
}

// The demo's hosts point at a simulator that is gone once it ends: the program folder named
// keeps its own database and settings, and the demo works in a folder of its own inside it.
TEST(CliDemoTest, DemoRunsATaskAgainstTheSimulatorInAFolderOfItsOwn) {
    TempHome home;
    // Settings with a host and timeout of their own: the demo must leave them unchanged and put no
    // database beside them.
    const std::string settings = "[Hosts]\nMarket=china.alibaba.com\n[Option]\nTimeOut=90\n";
    home.writeFile("CorpGather.ini", settings);
    const CommandResult result = RunCli({"--home", home.path().string(), "demo", "--pages", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("task 0 finished: 40 records stored"));
    EXPECT_EQ(home.readFile("CorpGather.ini"), settings);
    EXPECT_FALSE(std::filesystem::exists(home.file("SearchCom.mdb")));

    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        if (entry.is_directory())
            folders.push_back(entry.path());
    }
    // Exactly one subfolder is made, and the demo reports its database path inside it.
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_THAT(result.out, HasSubstr("database: " + (folders[0] / "SearchCom.mdb").string()));
    EXPECT_TRUE(std::filesystem::exists(folders[0] / "SearchCom.mdb"));
}

}  // namespace
}  // namespace corpgather::test
