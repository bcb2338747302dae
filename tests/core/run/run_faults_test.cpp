// Runs against a faulty marketplace: pages tried again, pages that still fail kept for the next
// run, blocked and damaged listing pages, a marketplace that refuses every page, a stop in the
// wait between two tries.
#include <algorithm>
#include <set>

#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"

namespace corpgather::test {
namespace {

using ::testing::HasSubstr;

size_t countContaining(const std::vector<std::string>& targets, const std::string& part) {
    return std::count_if(targets.begin(), targets.end(),
                         [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

TaskRow task(int id) {
    return ReadTask(id).value().value();
}

// Stored rows whose member id or company name is empty: a listing page taken blindly.
long long blankRows(int id) {
    Query query;
    EXPECT_TRUE(OpenSQL(query, "SELECT COUNT(*) AS Blank FROM Company WHERE SearchID=" +
                                   std::to_string(id) + " AND (会员帐号='' OR 公司名称='')"));
    return query.fieldInt("Blank");
}

// Every company stored exactly once.
void expectEachCompanyOnce(SimulatedMarket& market, int id, size_t companies) {
    const std::vector<std::string> members = market.storedMembers(id);
    EXPECT_EQ(members.size(), companies);
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), companies);
    EXPECT_EQ(market.num(id), static_cast<long long>(companies));
}

// Result pages of 20 companies without pages of their own, tried at once when they fail.
class RunFaultsTest : public ::testing::Test {
protected:
    explicit RunFaultsTest(std::vector<std::string> extra = {"--pages", "3"})
        : market_(arguments(extra)) {
        market_.setOption("RetryDelay", 0);
    }

    static std::vector<std::string> arguments(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--per-page", "20", "--layouts", "unknown=1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    void fault(const std::string& query) {
        ASSERT_EQ(HttpGet(market_.sim().baseUrl() + "/__sim/fault?" + query).status, 200);
    }
    RunOutcome run(int id) {
        RecordingObserver observer;
        return market_.runToEnd(id, observer);
    }

    SimulatedMarket market_;
};

TEST_F(RunFaultsTest, AListingPageFailingAndThenAnsweringIsCollectedInOneRun) {
    for (const char* spoil : {"kind=status&param=503", "kind=reset", "kind=truncate"}) {
        SCOPED_TRACE(spoil);
        market_.clearRequestLog();
        fault(std::string(spoil) + "&times=2&match=beginPage=2%26");
        const int id = market_.addTask(market_.listingUrl(1), 3);
        EXPECT_EQ(run(id), RunOutcome::Finished);
        expectEachCompanyOnce(market_, id, 60);
        EXPECT_EQ(task(id).isFinish, 1);
        EXPECT_EQ(CountFailedPages(id), 0);
    }
}

// The next run fetches from the failed page on and stores exactly the companies it missed,
// also when the failed page was the first, whose entries InfoNum would have passed over.
TEST_F(RunFaultsTest, APageFailingEveryTryIsCollectedByTheNextRun) {
    for (const int failing : {1, 2}) {
        SCOPED_TRACE("page " + std::to_string(failing));
        market_.clearRequestLog();
        fault("kind=status&param=503&match=beginPage=" + std::to_string(failing) + "%26");
        const int id = market_.addTask(market_.listingUrl(1), 3);
        EXPECT_EQ(run(id), RunOutcome::Incomplete);
        EXPECT_EQ(market_.storedRows(id), 40);
        EXPECT_EQ(task(id).page, failing - 1);
        EXPECT_EQ(task(id).isFinish, 0);
        const std::vector<FailedPage> failed = ListFailedPages(id).value();
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].pageNo, failing);
        EXPECT_EQ(failed[0].attempts, 3);
        EXPECT_EQ(failed[0].lastError, "HTTP status 503");

        market_.clearRequestLog();
        EXPECT_EQ(run(id), RunOutcome::Finished);
        expectEachCompanyOnce(market_, id, 60);
        EXPECT_EQ(task(id).page, 3);
        EXPECT_EQ(task(id).isFinish, 1);
        EXPECT_EQ(CountFailedPages(id), 0);
        EXPECT_EQ(countContaining(market_.requestTargets(), "beginPage=3&"), 1u);
    }
}

// However Page came to stand past a page recorded as failed, the page is fetched again until
// it is taken: a failure never outlives every later run.
TEST_F(RunFaultsTest, AFailedPageIsFetchedAgainWhereverPageStands) {
    const int id = market_.addTask(market_.listingUrl(1), 3);
    ASSERT_TRUE(RunSQL("UPDATE SearchTask SET Page=3 WHERE SearchID=" + std::to_string(id)));
    ASSERT_TRUE(RecordFailedPage(id, {PageKind::Listing, market_.listingUrl(2), 2, {}, 3, "", {}}));
    EXPECT_EQ(run(id), RunOutcome::Finished);
    const std::vector<std::string> targets = market_.requestTargets();
    EXPECT_EQ(countContaining(targets, "beginPage=1&"), 0u);
    EXPECT_EQ(countContaining(targets, "beginPage=2&"), 1u);
    EXPECT_EQ(market_.storedRows(id), 20);
    EXPECT_EQ(task(id).page, 3);
    EXPECT_EQ(CountFailedPages(id), 0);
}

TEST_F(RunFaultsTest, AGoneListingPageIsNeitherTriedAgainNorKept) {
    fault("kind=status&param=404&match=beginPage=2%26");
    const int id = market_.addTask(market_.listingUrl(1), 3);
    EXPECT_EQ(run(id), RunOutcome::Finished);
    EXPECT_EQ(market_.storedRows(id), 40);
    EXPECT_EQ(countContaining(market_.requestTargets(), "beginPage=2&"), 1u);
    EXPECT_EQ(CountFailedPages(id), 0);
    EXPECT_EQ(task(id).page, 3);
    EXPECT_THAT(market_.home().readFile("Log.txt"), HasSubstr("HTTP status 404"));
}

// A page that answers but is no listing (a login page, a damaged page) is a failed page, not
// a source of blank rows; it is not tried again at once, since it answered.
TEST_F(RunFaultsTest, ABlockedOrDamagedListingPageStoresNothingBlank) {
    const struct {
        const char* spoil;
        const char* reason;
    } cases[] = {{"kind=login", "no entries"}, {"kind=nul", "entry without member id"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoil);
        market_.clearRequestLog();
        fault(std::string(c.spoil) + "&match=beginPage=2%26");
        const int id = market_.addTask(market_.listingUrl(1), 3);
        EXPECT_EQ(run(id), RunOutcome::Incomplete);
        EXPECT_EQ(market_.storedRows(id), 40);
        EXPECT_EQ(blankRows(id), 0);
        EXPECT_EQ(countContaining(market_.requestTargets(), "beginPage=2&"), 1u);
        const std::vector<FailedPage> failed = ListFailedPages(id).value();
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].lastError, c.reason);
        EXPECT_THAT(market_.home().readFile("Log.txt"),
                    HasSubstr("第 2 页不是结果列表（" + std::string(c.reason) + "）"));
    }
}

class RefusingMarketTest : public RunFaultsTest {
protected:
    RefusingMarketTest() : RunFaultsTest({"--pages", "10"}) {}
};

// Five failed result pages in a row end the run; fewer in a row let it walk on.
TEST_F(RefusingMarketTest, FiveFailedPagesInARowStopTheRun) {
    const struct {
        std::vector<int> failing;
        long long lastFetched;
    } cases[] = {{{2, 3, 4, 5, 6}, 6}, {{2, 3, 4, 5, 7, 8, 9, 10}, 10}};
    const std::string gaveUp = "连续 5 个结果页获取失败：网站可能在拒绝访问，或页面已改版";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing.size());
        market_.clearRequestLog();
        for (const int page : c.failing)
            fault("kind=login&match=beginPage=" + std::to_string(page) + "%26");
        const int id = market_.addTask(market_.listingUrl(1), 10);
        EXPECT_EQ(run(id), RunOutcome::Incomplete);
        const std::vector<std::string> targets = market_.requestTargets();
        EXPECT_EQ(countContaining(targets, "company_search.htm"),
                  static_cast<size_t>(c.lastFetched));
        EXPECT_EQ(CountFailedPages(id), static_cast<long long>(c.failing.size()));
        EXPECT_EQ(market_.storedRows(id),
                  20 * (c.lastFetched - static_cast<long long>(c.failing.size())));
        const std::string log = market_.home().readFile("Log.txt");
        // Said once, by the first case: the walk past four failed pages says nothing of it.
        EXPECT_NE(log.find(gaveUp), std::string::npos);
        EXPECT_EQ(log.find(gaveUp), log.rfind(gaveUp));
    }
}

TEST_F(RunFaultsTest, AStopDuringTheWaitBeforeAnotherTryEndsTheRunAtOnce) {
    market_.setOption("RetryDelay", 30);
    fault("kind=status&param=503&match=beginPage=2%26");
    const int id = market_.addTask(market_.listingUrl(1), 3);
    RecordingObserver observer;
    TThreadData run(id, observer);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(
        waitFor([&] { return countContaining(market_.requestTargets(), "beginPage=2&") == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
    const auto stopped = std::chrono::steady_clock::now();
    run.stop();
    run.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_EQ(observer.outcome(), RunOutcome::Stopped);
    EXPECT_EQ(countContaining(market_.requestTargets(), "beginPage=2&"), 1u);
    EXPECT_EQ(CountFailedPages(id), 0);  // cut off by the stop, not failed
    EXPECT_EQ(task(id).page, 1);
}

// Companies whose contact and profile pages are fetched.
class CompanyPageFaultsTest : public RunFaultsTest {
protected:
    CompanyPageFaultsTest()
        : RunFaultsTest({"--pages", "1", "--layouts", "detail=1,titlebar=1", "--seed", "3"}) {}

    // The first company of the listing in the layout, as the simulator dumps it.
    QJsonObject company(const std::string& layout) {
        for (const QJsonValue& value : SimCompanies(market_.sim(), 1)) {
            if (Str(value.toObject()["layout"]) == layout)
                return value.toObject();
        }
        ADD_FAILURE() << "no company of layout " << layout;
        return {};
    }
    std::string stored(int id, const std::string& member, const char* column) {
        Query row;
        EXPECT_TRUE(OpenSQL(row, "SELECT * FROM Company WHERE SearchID=" + std::to_string(id) +
                                     " AND 会员帐号='" + member + "'"));
        return row.fieldText(column);
    }
};

// A company whose contact page failed is stored with what it has and filled in by the next run;
// a contact page gone for good leaves its values empty for good.
TEST_F(CompanyPageFaultsTest, AFailedContactPageIsFilledInByTheNextRun) {
    const struct {
        const char* layout;
        int status;
        RunOutcome first;
    } cases[] = {{"detail", 503, RunOutcome::Incomplete},
                 {"titlebar", 503, RunOutcome::Incomplete},
                 {"detail", 404, RunOutcome::Finished}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.status));
        market_.clearRequestLog();
        const QJsonObject facts = company(c.layout);
        const std::string member = Str(facts["memberId"]);
        const std::string contact = Str(facts["stored"].toObject()["联系人"]);
        const std::string introduction = Str(facts["stored"].toObject()["公司介绍"]);
        ASSERT_FALSE(contact.empty());
        fault("kind=status&param=" + std::to_string(c.status) + "&match=contact/" + member +
              ".html");
        const int id = market_.addTask(market_.listingUrl(1), 1);

        EXPECT_EQ(run(id), c.first);
        EXPECT_EQ(market_.storedRows(id), 20);
        EXPECT_EQ(stored(id, member, "联系人"), "");
        // Without its contact page a shop cannot tell its variant and its profile is not read.
        EXPECT_EQ(stored(id, member, "公司介绍"),
                  std::string(c.layout) == "detail" ? introduction : "");
        if (c.first == RunOutcome::Finished) {
            EXPECT_EQ(CountFailedPages(id), 0);
            continue;
        }
        const std::vector<FailedPage> failed = ListFailedPages(id).value();
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].kind, PageKind::Contact);
        EXPECT_EQ(failed[0].memberId, member);

        market_.clearRequestLog();
        EXPECT_EQ(run(id), RunOutcome::Finished);
        EXPECT_EQ(stored(id, member, "联系人"), contact);
        EXPECT_EQ(stored(id, member, "公司介绍"), introduction);
        expectEachCompanyOnce(market_, id, 20);
        EXPECT_EQ(CountFailedPages(id), 0);
        // Only the company that missed a page is fetched again.
        const std::vector<std::string> targets = market_.requestTargets();
        EXPECT_EQ(countContaining(targets, "contact/"), 1u);
        EXPECT_EQ(countContaining(targets, "contact/" + member), 1u);
    }
}

}  // namespace
}  // namespace corpgather::test
