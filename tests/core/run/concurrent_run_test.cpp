// Runs that fetch the pages of several companies at once: what they store and report is what a
// run of one company after the other stores and reports; they keep to one request at a time per
// host; pause and stop reach every company under way.
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "store/company_record.h"
#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"

namespace corpgather::test {
namespace {

using std::chrono::milliseconds;

QJsonObject simJson(SimulatedMarket& market, const std::string& endpoint) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(
                                       HttpGet(market.sim().baseUrl() + "/__sim/" + endpoint).body))
        .object();
}

void fault(SimulatedMarket& market, const std::string& rule) {
    ASSERT_EQ(HttpGet(market.sim().baseUrl() + "/__sim/fault?" + rule).status, 200) << rule;
}

// Every stored row of the task in the order stored, each column but the row number and time.
std::vector<std::vector<std::string>> storedRows(int id) {
    const std::string time(CompanyColumnName(static_cast<std::size_t>(CompanyColumn::SearchTime)));
    std::vector<std::vector<std::string>> rows;
    Query query;
    EXPECT_TRUE(OpenSQL(
        query, "SELECT * FROM Company WHERE SearchID=" + std::to_string(id) + " ORDER BY ID"));
    for (; query.isOpen() && !query.eof(); query.next()) {
        std::vector<std::string> row;
        for (int column = 0; column < query.columnCount(); ++column) {
            const std::string name = query.columnName(column);
            if (name != "ID" && name != "SearchID" && name != time)
                row.push_back(query.text(column));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// What the observer saw of a run, the task's ID left out.
std::vector<std::string> reports(const RecordingObserver& observer) {
    std::vector<std::string> seen;
    for (const RecordingObserver::Event& event : observer.events()) {
        std::string line = std::to_string(event.kind) + " " + std::to_string(event.count) + " " +
                           std::to_string(static_cast<int>(event.outcome));
        if (event.kind == RecordingObserver::Event::Stored) {
            for (const std::string& text : event.texts)
                line += "|" + text;
        }
        seen.push_back(std::move(line));
    }
    return seen;
}

std::vector<std::string> failedPages(int id) {
    std::vector<std::string> pages;
    const std::vector<FailedPage> failed = ListFailedPages(id).value();
    for (const FailedPage& page : failed)
        pages.push_back(std::to_string(static_cast<int>(page.kind)) + " " + page.url + " " +
                        std::to_string(page.pageNo) + " " + page.memberId + " " +
                        std::to_string(page.attempts) + " " + page.lastError);
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Host and target of every request the simulator answered, in arrival order.
std::vector<std::string> requests(SimulatedMarket& market) {
    std::vector<std::string> seen;
    const QJsonArray log =
        QJsonDocument::fromJson(QByteArray::fromStdString(market.requestLog())).array();
    for (const QJsonValue& request : log)
        seen.push_back(Str(request.toObject()["host"]) + Str(request.toObject()["target"]));
    return seen;
}

// The most requests any host answered at once since the last reset.
int busiestHost(SimulatedMarket& market) {
    int most = 0;
    const QJsonObject peaks = simJson(market, "hosts")["peak"].toObject();
    for (const QJsonValue& peak : peaks)
        most = std::max(most, peak.toInt());
    return most;
}

class ConcurrentRunTest : public ::testing::Test {
protected:
    explicit ConcurrentRunTest(const char* layouts =
                                   "detail=1,titlebar=1,heading=1,site=1,"
                                   "unknown=1,caseshop=1,othershop=1",
                               const char* perPage = "20")
        : market_({"--pages", "4", "--per-page", perPage, "--layouts", layouts}) {
        market_.setOption("RetryDelay", 0);
    }

    SimulatedMarket market_;
};

TEST_F(ConcurrentRunTest, EightAtOnceStoreAndReportWhatOneAfterTheOtherDoes) {
    market_.setOption("SaveNum", 7);
    market_.setOption("IntervalData", 30);
    market_.setOption("IntervalTime", 0);
    // Answers come back in another order than asked, and one company's contact page fails.
    std::string failing;
    for (const QJsonValue& company : SimCompanies(market_.sim(), 2)) {
        if (failing.empty() && !Str(company["contactPageUrl"]).empty())
            failing = Str(company["contactPageUrl"]).substr(std::size("http://") - 1);
    }
    ASSERT_FALSE(failing.empty());
    const std::string failingRule =
        "kind=status&param=503&match=" +
        QUrl::toPercentEncoding(QString::fromStdString(failing)).toStdString();

    struct Run {
        int id;
        std::vector<std::string> requests;
        RecordingObserver observer;
    };
    Run runs[2];
    const int concurrency[] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        market_.setOption("Concurrency", concurrency[i]);
        market_.clearRequestLog();
        fault(market_, "kind=latency&param=40&rate=0.4");
        fault(market_, failingRule);
        runs[i].id = market_.addTask(market_.listingUrl(1), 4);
        EXPECT_EQ(market_.runToEnd(runs[i].id, runs[i].observer), RunOutcome::Incomplete);
        runs[i].requests = requests(market_);
        EXPECT_EQ(busiestHost(market_), 1) << "Concurrency " << concurrency[i];
    }
    const Run& one = runs[0];
    const Run& eight = runs[1];
    ASSERT_EQ(storedRows(one.id).size(), 80u);
    EXPECT_EQ(storedRows(eight.id), storedRows(one.id));
    EXPECT_EQ(reports(eight.observer), reports(one.observer));
    EXPECT_EQ(failedPages(eight.id), failedPages(one.id));
    EXPECT_EQ(failedPages(one.id).size(), 1u);
    const TaskRow a = ReadTask(one.id).value().value();
    const TaskRow b = ReadTask(eight.id).value().value();
    EXPECT_EQ(b.num, a.num);
    EXPECT_EQ(b.page, a.page);
    EXPECT_EQ(b.infoNum, a.infoNum);
    EXPECT_EQ(b.isFinish, a.isFinish);
    EXPECT_EQ(market_.num(eight.id), 80);

    // The same pages with the same tries, asked for in another order: the companies overlapped.
    EXPECT_NE(eight.requests, one.requests);
    std::multiset<std::string> asked(one.requests.begin(), one.requests.end());
    EXPECT_EQ(std::multiset<std::string>(eight.requests.begin(), eight.requests.end()), asked);
}

// Each company on a shop host of its own, so that eight can be in flight at once.
class ConcurrentShopsTest : public ConcurrentRunTest {
protected:
    ConcurrentShopsTest() : ConcurrentRunTest("titlebar=1") { market_.setOption("Concurrency", 8); }

    long long active() { return simJson(market_, "stats")["active"].toInteger(); }
    long long answered() { return simJson(market_, "stats")["requests"].toInteger(); }
};

TEST_F(ConcurrentShopsTest, StopWithEightFetchesHangingEndsWithinASecond) {
    fault(market_, "kind=hang&param=30&match=athena%2Fcontact");
    const int id = market_.addTask(market_.listingUrl(1), 4);
    RecordingObserver observer;
    TThreadData run(id, observer);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(waitFor([&] { return active() == 8; }));
    const auto stopped = std::chrono::steady_clock::now();
    run.stop();
    run.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_EQ(observer.outcome(), RunOutcome::Stopped);
    EXPECT_EQ(market_.storedRows(id), 0);
    EXPECT_EQ(market_.num(id), 0);
    EXPECT_EQ(CountFailedPages(id), 0);  // cut off by the stop, not failed
    EXPECT_EQ(ReadTask(id).value()->page, 0);
}

TEST_F(ConcurrentShopsTest, PauseHoldsEveryRequestAndResumeFinishesTheTask) {
    fault(market_, "kind=latency&param=50");
    const int id = market_.addTask(market_.listingUrl(1), 4);
    RecordingObserver observer;
    TThreadData run(id, observer);
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(waitFor([&] { return observer.storedCount() >= 5; }));
    run.pause();
    // What was in flight ends; then nothing more is asked for and nothing stored.
    ASSERT_TRUE(waitFor([&] { return active() == 0; }));
    std::this_thread::sleep_for(milliseconds(100));
    const long long asked = answered();
    const size_t stored = observer.storedCount();
    std::this_thread::sleep_for(milliseconds(600));
    EXPECT_EQ(answered(), asked);
    EXPECT_EQ(observer.storedCount(), stored);
    EXPECT_EQ(active(), 0);

    run.resume();
    run.wait();
    EXPECT_EQ(observer.outcome(), RunOutcome::Finished);
    const std::vector<std::string> members = market_.storedMembers(id);
    EXPECT_EQ(members.size(), 80u);
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), 80u);
    EXPECT_EQ(market_.num(id), 80);
    EXPECT_EQ(busiestHost(market_), 1);
}

// Every page on the marketplace's own host: the result page and each company's two pages.
class OneHostTest : public ConcurrentRunTest {
protected:
    OneHostTest() : ConcurrentRunTest("detail=1", "6") { market_.setOption("Concurrency", 8); }
};

TEST_F(OneHostTest, HostDelayRestsBetweenTwoRequestsToAHost) {
    market_.setOption("HostDelay", 200);
    const int id = market_.addTask(market_.listingUrl(1), 1);
    RecordingObserver observer;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(market_.runToEnd(id, observer), RunOutcome::Finished);
    // Thirteen requests, one after the other, with twelve rests of at least half the delay.
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(12 * 100));
    EXPECT_EQ(busiestHost(market_), 1);
    EXPECT_EQ(market_.storedRows(id), 6);
}

}  // namespace
}  // namespace corpgather::test
