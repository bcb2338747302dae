/*
 * Runs PageFetcher against the simulator process to check which failures it tries again, how long
 * it waits between tries and how a stop during a wait ends the fetch. Each fetch resets the
 * simulator, installs an optional fault rule, and then fetches one listing page with a new
 * WebClient. The wait callback records each wait in waits_ instead of sleeping, and it returns
 * false to stop when stopInWait_ is set. Failed tries are counted through the lines written to
 * Log.txt under the temporary home, which keeps growing across the fetches of one test.
 */
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/page_fetcher.h"
#include "support/sim_process.h"
#include "support/test_support.h"

namespace corpgather::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A page fetched with its tries from the simulator; the waits between tries are recorded
// instead of slept.
class PageFetchTest : public ::testing::Test {
protected:
    PageFetchTest() : sim_({"--pages", "2"}) {}

    std::string listing() const {
        return sim_.baseUrl() + "/company/company_search.htm?keywords=abc&beginPage=1&n=y";
    }
    // MakeRetryPolicy(attempts, 2) gives a 2-second base delay, so the waits between tries double
    // from there.
    PageFetch fetch(const std::string& fault, int attempts = 3) {
        HttpGet(sim_.baseUrl() + "/__sim/reset");
        if (!fault.empty())
            HttpGet(sim_.baseUrl() + "/__sim/fault?" + fault);
        waits_.clear();
        // A fresh connection: libcurl itself tries once more when a reused one was reset.
        WebClient client;
        // The callback's result decides whether the fetch goes on after the wait; true lets it try
        // again.
        PageFetcher fetcher(client, MakeRetryPolicy(attempts, 2), [this](milliseconds wait) {
            waits_.push_back(wait);
            return !stopInWait_;
        });
        return fetcher.fetch(listing(), {});
    }
    // Counts newline characters. The log is never cleared inside a test, so the count covers every
    // fetch made so far.
    int logLines() const {
        const std::string log = home_.readFile("Log.txt");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    // Declared before sim_, so it is constructed before the simulator and destroyed after it.
    TempHome home_;
    SimProcess sim_;
    std::vector<milliseconds> waits_;
    bool stopInWait_ = false;
};

TEST_F(PageFetchTest, TriesAgainOnlyWhatAnotherTryMayMend) {
    const struct {
        const char* fault;
        bool ok;
        bool gone;
        int attempts;
    } cases[] = {
        {"", true, false, 1},
        {"kind=status&param=503&times=2", true, false, 3},
        {"kind=status&param=429&times=1", true, false, 2},
        {"kind=status&param=408&times=1", true, false, 2},
        {"kind=reset&times=1", true, false, 2},
        {"kind=truncate&times=2", true, false, 3},
        {"kind=status&param=502", false, false, 3},  // every try fails
        {"kind=status&param=404", false, true, 1},
        {"kind=status&param=410", false, true, 1},
        {"kind=status&param=403", false, false, 1},
    };
    // Running total, because the log is shared by all cases. After the first three cases it holds
    // 0 + 2 + 1 = 3 lines: the clean fetch logs nothing, two 503s log two lines and one 429 logs
    // one.
    int logged = 0;
    for (const auto& c : cases) {
        const PageFetch page = fetch(c.fault);
        EXPECT_EQ(page.ok, c.ok) << c.fault;
        EXPECT_EQ(page.gone, c.gone) << c.fault;
        EXPECT_FALSE(page.aborted) << c.fault;
        EXPECT_EQ(page.attempts, c.attempts) << c.fault;
        // A body is kept only when the page was fetched.
        EXPECT_EQ(page.ok, !page.body.empty()) << c.fault;
        // One wait before each further try, one log line for each failed try.
        EXPECT_EQ(waits_.size(), static_cast<size_t>(c.attempts - 1)) << c.fault;
        logged += c.attempts - (c.ok ? 1 : 0);
        EXPECT_EQ(logLines(), logged) << c.fault;
    }
    const std::string log = home_.readFile("Log.txt");
    // The logged line gives the status, the try number over the number of tries, and the URL.
    EXPECT_THAT(log, HasSubstr("页面获取失败（HTTP status 502，第 3/3 次）：" + listing()));
    EXPECT_THAT(log, HasSubstr("页面获取失败（HTTP status 404，第 1/1 次）"));
}

// With four tries there are three waits, before tries 2, 3 and 4. They start at 1, 2 and 4
// seconds, which is the lower bound of the doubling backoff from the 2-second base, and each stays
// below twice its bound.
TEST_F(PageFetchTest, WaitsBackOffAndFollowRetryAfter) {
    fetch("kind=status&param=503", 4);
    ASSERT_EQ(waits_.size(), 3u);
    const milliseconds low[] = {seconds(1), seconds(2), seconds(4)};
    for (size_t i = 0; i < waits_.size(); ++i) {
        EXPECT_GE(waits_[i], low[i]) << i;
        EXPECT_LT(waits_[i], 2 * low[i]) << i;
    }
    // A Retry-After of 5 seconds replaces the backoff exactly, with no jitter added.
    fetch("kind=status&param=429&retryafter=5&times=1");
    EXPECT_THAT(waits_, ElementsAre(seconds(5)));
}

// The callback refuses the first wait, so the fetch ends after its single try and never makes a
// second request.
TEST_F(PageFetchTest, AStopDuringTheWaitEndsTheFetchAsAborted) {
    stopInWait_ = true;
    const PageFetch page = fetch("kind=status&param=503");
    EXPECT_TRUE(page.aborted);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.attempts, 1);
}

}  // namespace
}  // namespace corpgather::test
