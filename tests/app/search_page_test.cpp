// The start page ali.html in the search browser, driven as the user drives it against the
// simulated marketplace: whatever listing the user narrows to, by the page's form or by the
// marketplace's own links inside the listing, is the one the page's functions answer for.
#include <csignal>

#include <QTest>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "browser_pane.h"
#include "page_test_support.h"
#include "search_browser.h"
#include "text/url_params.h"

namespace corpgather {

// Qt Test runs init before and cleanup after every test function and every data row, so each row
// drives a freshly opened start page against a newly started simulator.
class SearchPageTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    // Every test starts the simulator with the same arguments: seed 5, 12 result pages of 5
    // companies each.
    std::unique_ptr<test::SimMarket> market_;

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        market_ = std::make_unique<test::SimMarket>(
            QStringList{"--seed", "5", "--pages", "12", "--per-page", "5"});
        QVERIFY(market_->started());
    }
    // The simulator and home are released in the reverse order of init.
    void cleanup() {
        market_.reset();
        home_.reset();
    }

    // The term column shows which value GetSearchTerm picks. When keywords are given they are the
    // term, as in the first three rows. With no keywords the single filter in force is the term:
    // 广东 for the pager row and 普通会员 for the last row.
    void answersForTheListingTheUserNarrowedTo_data() {
        QTest::addColumn<QStringList>("form");  // keywords, province, category, membership
        QTest::addColumn<QString>("link");      // followed inside the listing, if any
        QTest::addColumn<int>("page");          // the result page then shown
        QTest::addColumn<QStringList>("listing");
        QTest::addColumn<QString>("term");

        // An empty QString stands for a field left blank in the form or a row with no link to
        // follow.
        const QString none;
        QTest::newRow("form: keywords") << QStringList{"有限", none, none, none} << none << 1
                                        << QStringList{"有限", none, none, none} << "有限";
        QTest::newRow("form: keywords and every filter")
            << QStringList{"有限", "广东", "服装", "诚信通会员"} << none << 1
            << QStringList{"有限", "广东", "服装", "诚信通会员"} << "有限";
        // Following 浙江 after a keyword search adds the province to the listing but leaves the term
        // as the keyword.
        QTest::newRow("filter link in the listing")
            << QStringList{"有限", none, none, none} << "浙江" << 1
            << QStringList{"有限", "浙江", none, none} << "有限";
        // The pager link shows result page 2. The URL checks below still expect beginPage=1 and 2
        // for arguments 0 and 1, so the page shown does not leak into the answers.
        QTest::newRow("pager link in the listing")
            << QStringList{none, "广东", none, none} << "下一页" << 2
            << QStringList{none, "广东", none, none} << "广东";
        QTest::newRow("filter link after an empty search")
            << QStringList{none, none, none, none} << "普通会员" << 1
            << QStringList{none, none, none, "普通会员"} << "普通会员";
    }

    // The test drives the real page through the form, then optionally through one link inside the
    // listing. It then checks the page's answers twice: by their values, and by asking the
    // simulator which companies the answered address lists.
    void answersForTheListingTheUserNarrowedTo() {
        QFETCH(QStringList, form);
        QFETCH(QString, link);
        QFETCH(int, page);
        QFETCH(QStringList, listing);
        QFETCH(QString, term);
        auto browser = test::OpenStartPage();
        QVERIFY(browser);
        // Before any search the page cannot answer for a listing and says "-1".
        QCOMPARE(test::CallAndWait(*browser, "CanSearch").text, QStringLiteral("-1"));

        QVERIFY(test::SearchOnStartPage(*browser, form[0], form[1], form[2], form[3]));
        // FollowListingLink waits until the given result page is the one shown.
        if (!link.isEmpty())
            QVERIFY(test::FollowListingLink(*browser, link, page));

        QCOMPARE(test::CallAndWait(*browser, "CanSearch").text, QStringLiteral("1"));
        const ScriptAnswer url = test::CallAndWait(*browser, "GetSearchUrl", {0});
        QVERIFY2(url.ok, qPrintable(url.text));
        // The run reads and replaces the page number; the first page starts the task.
        QCOMPARE(GetUrlParamInt(url.text.toStdString(), "beginPage="), 1);
        // The argument counts result pages from zero: 0 gives beginPage=1 and 1 gives beginPage=2.
        const QString second = test::CallAndWait(*browser, "GetSearchUrl", {1}).text;
        QCOMPARE(GetUrlParamInt(second.toStdString(), "beginPage="), 2);
        QCOMPARE(test::CallAndWait(*browser, "GetSearchTerm", {0}).text, term);

        // The address is the listing the user sees: the simulator lists the same companies
        // for it as for the search the test names.
        const QJsonObject answered = test::SimListing(*market_, url.text);
        // The expected listing is the simulator's own address for the row's four search values, so
        // the comparison does not depend on how the page spells its URL.
        const QJsonObject expected = test::SimListing(
            *market_,
            test::SimSearchAddress(*market_, listing[0], listing[1], listing[2], listing[3]));
        // An empty expected listing would make two empty lists compare equal; this guard rules
        // that out.
        QVERIFY(!test::ListingMembers(expected).isEmpty());
        QCOMPARE(test::ListingMembers(answered), test::ListingMembers(expected));
    }

    // Each function is called with no arguments and compared as text. GetSearchCount answers the
    // empty string, and the function's name is printed when a call fails.
    void theOtherFunctionsDescribeTheMarketplaceEngine() {
        auto browser = test::OpenStartPage();
        QVERIFY(browser);
        const QList<QPair<QString, QString>> answers = {
            {"GetSearchID", "0"},
            {"GetSearchEngine", "2alibaba.cfg"},
            {"GetSearchName", "阿里巴巴"},
            {"GetSearchCount", ""},
            {"IsUTF8", "0"},
            {"GetHttpMethod", "0"},
        };
        for (const auto& [function, answer] : answers) {
            const ScriptAnswer given = test::CallAndWait(*browser, function);
            QVERIFY2(given.ok, qPrintable(function));
            QCOMPARE(given.text, answer);
        }
    }

    // Functions defined in the page check how calls report. A returned value comes back as text, a
    // function returning nothing is ok with empty text, and a missing or throwing function fails
    // with a message naming it.
    void failedCallsSayWhyAndStopTheOrder() {
        auto browser = test::OpenStartPage();
        QVERIFY(browser);
        // The calls counter counts Echo runs and shows below whether the ordered run stopped.
        test::RunScript(browser->view()->page(),
                        "window.calls = 0;"
                        "window.Echo = function (x) { calls++; return 'x' + x; };"
                        "window.Nothing = function () {};"
                        "window.Throws = function () { throw new Error('坏了'); };");
        // The number 7 reaches the script as an argument, and 'x' + 7 gives "x7".
        QCOMPARE(test::CallAndWait(*browser, "Echo", {7}).text, QStringLiteral("x7"));
        const ScriptAnswer nothing = test::CallAndWait(*browser, "Nothing");
        QVERIFY(nothing.ok);
        QCOMPARE(nothing.text, QString());
        const ScriptAnswer missing = test::CallAndWait(*browser, "NoSuchFunction");
        QVERIFY(!missing.ok);
        QVERIFY2(missing.text.contains("NoSuchFunction"), qPrintable(missing.text));
        const ScriptAnswer thrown = test::CallAndWait(*browser, "Throws");
        QVERIFY(!thrown.ok);
        QVERIFY2(thrown.text.contains("Throws") && thrown.text.contains("坏了"),
                 qPrintable(thrown.text));

        // callFunctions runs the list in order and reports once for the whole list. Echo(7) above
        // left calls at 1 and Echo(1) makes it 2. Throws then fails and ends the list, so Echo(2)
        // never runs; had it run, calls would be 3.
        SearchBrowser::ScriptAnswers inOrder;
        bool done = false;
        browser->callFunctions({{"Echo", {1}}, {"Throws"}, {"Echo", {2}}},
                               [&](const SearchBrowser::ScriptAnswers& answers) {
                                   inOrder = answers;
                                   done = true;
                               });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
        QVERIFY(!inOrder.ok);
        QVERIFY(inOrder.failure.contains("Throws"));
        QCOMPARE(test::RunScript(browser->view()->page(), "calls").toInt(), 2);
    }

    // Spins never returns, so its call stays pending until the page's render process is killed.
    // The pending call must then fail with a message containing 进程, and the pane must show that
    // message too.
    void aPageProcessThatDiesFailsItsCallsAndShowsWhy() {
        auto browser = test::OpenStartPage();
        QVERIFY(browser);
        test::RunScript(browser->view()->page(), "window.Spins = function () { for (;;) {} };");
        const qint64 pageProcess = browser->view()->page()->renderProcessPid();
        // A positive pid is required before the kill.
        QVERIFY(pageProcess > 0);
        ScriptAnswer answer;
        bool done = false;
        browser->callFunction("Spins", {}, [&](const ScriptAnswer& given) {
            answer = given;
            done = true;
        });
        // After 200 ms the call must still be pending, so the answer that follows can only come
        // from the kill.
        QTest::qWait(200);
        QVERIFY(!done);
        ::kill(static_cast<pid_t>(pageProcess), SIGKILL);
        QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
        QVERIFY(!answer.ok);
        QVERIFY2(answer.text.contains("进程"), qPrintable(answer.text));
        QVERIFY(browser->pane().message().contains("进程"));

        // Opening a page again brings the browser back.
        QVERIFY(test::LoadAndWait(browser->view(), [&] { browser->openSitePage("ali.html"); }));
        // The reopened page clears the pane's message and, having no search yet, answers "-1"
        // again.
        QCOMPARE(browser->pane().message(), QString());
        QCOMPARE(test::CallAndWait(*browser, "CanSearch").text, QStringLiteral("-1"));
    }
};

}  // namespace corpgather

CORPGATHER_PAGE_TEST_MAIN(corpgather::SearchPageTest)
#include "search_page_test.moc"
