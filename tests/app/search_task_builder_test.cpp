// "开始搜索" up to the task-adding dialog: the task description built from the start page's
// answers and the listing's counts, against the simulated marketplace in the real browser.
#include "search_task_builder.h"

#include <set>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "page_test_support.h"
#include "run/run_registry.h"
#include "search_browser.h"
#include "store/settings.h"
#include "store/task_store.h"

// Registers TSearchTask with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(corpgather::TSearchTask)

namespace corpgather {
namespace {

// What one building did: the signals in order, and what the last one carried.
struct Building {
    // The names of the signals in the order they arrived; "no end" is appended when no final
    // signal comes within 60 s.
    QStringList signalsSeen;
    TSearchTask task;
    QString failure;
};

// Build connects a handler to each of the builder's five signals and starts it. It then waits
// until a final one arrives: refused, built, abandoned or failed, but not building. The handlers
// are bound to the local context object, whose destruction on return disconnects them, so a later
// signal cannot touch this function's dead locals.
Building Build(SearchTaskBuilder& builder) {
    Building seen;
    bool ended = false;
    QObject context;
    // ended only ever turns true, so a final signal followed by building still ends the wait.
    auto note = [&](const char* name, bool last) {
        seen.signalsSeen << name;
        ended = ended || last;
    };
    QObject::connect(&builder, &SearchTaskBuilder::refused, &context,
                     [&] { note("refused", true); });
    QObject::connect(&builder, &SearchTaskBuilder::building, &context,
                     [&] { note("building", false); });
    QObject::connect(&builder, &SearchTaskBuilder::built, &context, [&](const TSearchTask& task) {
        seen.task = task;
        note("built", true);
    });
    QObject::connect(&builder, &SearchTaskBuilder::abandoned, &context,
                     [&] { note("abandoned", true); });
    QObject::connect(&builder, &SearchTaskBuilder::failed, &context, [&](const QString& message) {
        seen.failure = message;
        note("failed", true);
    });
    // start is called only after every connection exists, so signals emitted during start are
    // still recorded.
    builder.start();
    if (!QTest::qWaitFor([&] { return ended; }, 60000))
        seen.signalsSeen << "no end";
    return seen;
}

// Records only how the run ended; ended stays empty until taskEnded is called.
class EndWatch final : public RunObserver {
public:
    void taskRunning(int) override {}
    void collectedCountChanged(int, long long) override {}
    void companyStored(int, const CompanyDisplayTexts&) override {}
    void taskEnded(int, RunOutcome outcome) override { ended = outcome; }
    std::optional<RunOutcome> ended;
};

}  // namespace

// Every test gets a fresh home, a simulator with 12 pages of 5 companies, the TimeOut option set
// to 30, and the start page open in a SearchBrowser.
class SearchTaskBuilderTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;
    std::unique_ptr<SearchBrowser> browser_;

    // The start page narrowed to the companies of 广东.
    void narrow() {
        QVERIFY(test::SearchOnStartPage(*browser_, {}, "广东", {}, {}));
        market_->control("reset");
    }
    // The address of the listing's first result page, as the page itself answers it.
    std::string listingUrl() {
        return test::CallAndWait(*browser_, "GetSearchUrl", {0}).text.toStdString();
    }
    // Runs a script in the page, used to replace or remove one of its functions.
    void redefine(const QString& script) { test::RunScript(browser_->view()->page(), script); }

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        market_ = std::make_unique<test::SimMarket>(
            QStringList{"--seed", "5", "--pages", "12", "--per-page", "5"});
        QVERIFY(market_->started());
        // TimeOut is written before the browser opens, and is the wait the hanging-fetch test
        // relies on.
        QVERIFY(WriteOptions({{"TimeOut", 30}}));
        browser_ = test::OpenStartPage();
        QVERIFY(browser_);
    }
    void cleanup() {
        // The browser is released before the simulator and home, the reverse of init.
        browser_.reset();
        market_.reset();
        home_.reset();
    }

    // With no search done the builder refuses at once: no building signal, and it is not left
    // busy.
    void withoutAListingNothingHappens() {
        SearchTaskBuilder builder(*browser_);
        QCOMPARE(Build(builder).signalsSeen, QStringList{"refused"});
        QVERIFY(!builder.isBusy());
    }

    // failures is how many 503 answers the simulator gives for the listing address. attempts is
    // min(failures + 1, tryNum) in every row. For example, TryNum 3 with 5 failures makes 3
    // requests and is abandoned, while TryNum 3 with 2 failures makes 3 requests and is built.
    void countsFetchedWithTryNumAttempts_data() {
        QTest::addColumn<int>("tryNum");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("attempts");
        QTest::newRow("first attempt succeeds") << 3 << 0 << "built" << 1;
        QTest::newRow("TryNum 1 gives up at the first failure") << 1 << 1 << "abandoned" << 1;
        QTest::newRow("TryNum 3 succeeds after two failures") << 3 << 2 << "built" << 3;
        QTest::newRow("TryNum 3 gives up after three") << 3 << 5 << "abandoned" << 3;
    }

    void countsFetchedWithTryNumAttempts() {
        QFETCH(int, tryNum);
        QFETCH(int, failures);
        QFETCH(QString, ending);
        QFETCH(int, attempts);
        narrow();
        const std::string url = listingUrl();
        // TryNum is written after the search, so it applies only to the builder's fetch.
        QVERIFY(WriteOptions({{"TryNum", tryNum}}));
        if (failures > 0)
            test::AddFault(*market_, QString("kind=status&param=503&times=%1").arg(failures),
                           QString::fromStdString(url));

        SearchTaskBuilder builder(*browser_);
        const Building seen = Build(builder);
        QCOMPARE(seen.signalsSeen, (QStringList{"building", ending}));
        QCOMPARE(test::RequestsFor(*market_, QString::fromStdString(url)), attempts);
        if (ending != u"built")
            return;
        const QJsonObject listing = test::SimListing(*market_, QString::fromStdString(url));
        const TSearchTask& task = seen.task;
        // SearchID is "0" because the task table is empty.
        QCOMPARE(task.SearchID, std::string("0"));
        QCOMPARE(task.EngineID, std::string("0"));
        QCOMPARE(task.SearchEngine, std::string("2alibaba.cfg"));
        QCOMPARE(task.SearchName, std::string("阿里巴巴"));
        QCOMPARE(task.Url, url);
        QCOMPARE(task.Utf8, std::string("0"));
        QCOMPARE(task.HttpMethod, std::string("0"));
        // TotalNum and TotalPage are the simulator's total and page count for that listing, as
        // decimal text.
        QCOMPARE(task.TotalNum, std::to_string(listing["total"].toInteger()));
        QCOMPARE(task.TotalPage, std::to_string(listing["pages"].toInt()));
        QCOMPARE(task.TermName, std::string("广东"));
    }

    // Only the letter case of the engine answer changes, yet no request is made and both counts
    // stay empty. The fetch is therefore tied to the exact answer "2alibaba.cfg".
    void anotherEngineSkipsTheFetch() {
        narrow();
        const std::string url = listingUrl();
        redefine("window.GetSearchEngine = function () { return '2Alibaba.cfg'; };");
        SearchTaskBuilder builder(*browser_);
        const Building seen = Build(builder);
        QCOMPARE(seen.signalsSeen, (QStringList{"building", "built"}));
        QCOMPARE(seen.task.SearchEngine, std::string("2Alibaba.cfg"));
        QCOMPARE(seen.task.TotalNum, std::string());
        QCOMPARE(seen.task.TotalPage, std::string());
        QCOMPARE(test::RequestsFor(*market_, QString::fromStdString(url)), 0);
    }

    // A missing CanSearch fails before building is signalled; every later function fails after it.
    // GetSearchTerm still ends the build with failed even though the counts were already fetched.
    void aFailingScriptFunctionEndsTheBuildingWithAMessage_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("signalsSeen");
        QTest::newRow("CanSearch missing") << "CanSearch"
                                           << "undefined" << QStringList{"failed"};
        QTest::newRow("GetSearchName missing") << "GetSearchName"
                                               << "undefined" << QStringList{"building", "failed"};
        QTest::newRow("GetSearchUrl throws")
            << "GetSearchUrl"
            << "function () { throw new Error('坏了'); }" << QStringList{"building", "failed"};
        QTest::newRow("GetSearchTerm throws after the fetch")
            << "GetSearchTerm"
            << "function () { throw new Error('坏了'); }" << QStringList{"building", "failed"};
    }

    void aFailingScriptFunctionEndsTheBuildingWithAMessage() {
        QFETCH(QString, function);
        QFETCH(QString, how);
        QFETCH(QStringList, signalsSeen);
        narrow();
        // For example, the first row runs "window.CanSearch = undefined;".
        redefine(QString("window.%1 = %2;").arg(function, how));
        SearchTaskBuilder builder(*browser_);
        const Building seen = Build(builder);
        QCOMPARE(seen.signalsSeen, signalsSeen);
        // The failure message must name the function that failed.
        QVERIFY2(seen.failure.contains(function), qPrintable(seen.failure));
        QVERIFY(!builder.isBusy());
    }

    // The value -1 means no tasks are added at all. Otherwise tasks 0 to 4 are added and the
    // listed ones are soft-deleted. Deleting task 3 or task 4 still yields SearchID 5, so deleted
    // tasks keep their ids and deleting the last one does not free it.
    void searchIdCountsSoftDeletedTasks_data() {
        QTest::addColumn<QList<int>>("deleted");  // of tasks 0 to 4; none: no tasks at all
        QTest::addColumn<QString>("searchId");
        QTest::newRow("empty table") << QList<int>{-1} << "0";
        QTest::newRow("task 3 deleted") << QList<int>{3} << "5";
        QTest::newRow("task 4 deleted") << QList<int>{4} << "5";
    }

    void searchIdCountsSoftDeletedTasks() {
        QFETCH(QList<int>, deleted);
        QFETCH(QString, searchId);
        if (deleted != QList<int>{-1}) {
            for (int id = 0; id <= 4; ++id)
                QCOMPARE(market_->addTask(1), id);
            for (int id : deleted)
                QVERIFY(MarkTaskDeleted(id));
        }
        narrow();
        SearchTaskBuilder builder(*browser_);
        QCOMPARE(QString::fromStdString(Build(builder).task.SearchID), searchId);
    }

    // The user searches, narrows the listing by one of its links, presses "开始搜索"; the task
    // stored from the description collects exactly the listing's companies.
    void theTaskCollectsExactlyTheListingsCompanies() {
        // The test runs the full path: search, narrow by a link, build, store the task, run it to
        // its end, then compare the stored companies with the listing.
        QVERIFY(test::SearchOnStartPage(*browser_, "有限", {}, {}, {}));
        QVERIFY(test::FollowListingLink(*browser_, "浙江", 1));
        SearchTaskBuilder builder(*browser_);
        const Building seen = Build(builder);
        QCOMPARE(seen.signalsSeen, (QStringList{"building", "built"}));
        QVERIFY(AddTask(seen.task));

        // The new task's id is its SearchID.
        const int id = std::stoi(seen.task.SearchID);
        EndWatch watch;
        {
            RunRegistry runs(watch, qApp);
            QVERIFY(runs.start(id));
            QVERIFY(QTest::qWaitFor([&] { return watch.ended.has_value(); }, 120000));
        }
        QCOMPARE(*watch.ended, RunOutcome::Finished);
        const QStringList expected =
            test::ListingMembers(test::SimListing(*market_, QString::fromStdString(seen.task.Url)));
        // At 5 companies per page, more than 5 means the run had to collect past the first result
        // page.
        QVERIFY(expected.size() > 5);  // more than one result page
        // The companies are compared as sets, so order does not matter; the count check below
        // catches stored entries beyond the listing's size.
        std::set<std::string> stored;
        const auto members = StoredMemberIds(id);
        QVERIFY(members);
        for (const std::string& member : *members)
            stored.insert(member);
        std::set<std::string> listed;
        for (const QString& member : expected)
            listed.insert(member.toStdString());
        QCOMPARE(stored, listed);
        QCOMPARE(CountCompanies(id).value(), static_cast<long long>(expected.size()));
    }

    // The listing fetch is delayed by 1500 ms while a 20 ms timer ticks. More than 5 ticks between
    // building and the end show that the main event loop kept running during the fetch; about 75
    // are possible.
    void theWindowKeepsRunningWhileTheCountsAreFetched() {
        narrow();
        test::AddFault(*market_, "kind=latency&param=1500", QString::fromStdString(listingUrl()));
        int ticks = 0;
        int ticksAtBuilding = -1;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        SearchTaskBuilder builder(*browser_);
        connect(&builder, &SearchTaskBuilder::building, [&] { ticksAtBuilding = ticks; });
        QCOMPARE(Build(builder).signalsSeen, (QStringList{"building", "built"}));
        QVERIFY2(ticks - ticksAtBuilding > 5, qPrintable(QString::number(ticks)));
    }

    void aBuilderGoneDuringTheFetchEndsIt() {
        narrow();
        // The hang fault makes the listing fetch never get an answer from the simulator.
        test::AddFault(*market_, "kind=hang", QString::fromStdString(listingUrl()));
        auto builder = std::make_unique<SearchTaskBuilder>(*browser_);
        QSignalSpy building(builder.get(), &SearchTaskBuilder::building);
        builder->start();
        QVERIFY(building.wait(30000));
        // Waiting until the simulator has seen the request means the fetch is in flight when the
        // builder is destroyed.
        QVERIFY(QTest::qWaitFor(
            [&] { return test::RequestsFor(*market_, QString::fromStdString(listingUrl())) == 1; },
            30000));
        builder.reset();
        // The fetch would wait for TimeOut (30 s) on the hanging page; aborted, it ends now.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    }
};

}  // namespace corpgather

CORPGATHER_PAGE_TEST_MAIN(corpgather::SearchTaskBuilderTest)
#include "search_task_builder_test.moc"
