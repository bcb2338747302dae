// "开始搜索" in the program's search window, against the simulated marketplace in the real
// browser: what the user sees of the building (the button, the spinning indicator, the
// task-adding dialog, a message) and the task that comes of it.
#include <set>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "app_identity.h"
#include "app_test_support.h"
#include "application.h"
#include "circular_progress.h"
#include "page_test_support.h"
#include "program.h"
#include "run_reports.h"
#include "search_browser.h"
#include "search_company_window.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather {
namespace {

bool isTaskRunTip(QWidget* window) {
    return window->objectName() == u"frmTaskRunTip";
}

}  // namespace

class StartSearchTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;
    std::unique_ptr<Program> program_;
    TfrmSearchCompany* window_ = nullptr;

    SearchBrowser& browser() { return window_->searchBrowser(); }
    QPushButton* bbSearch() { return window_->findChild<QPushButton*>("bbSearch"); }
    CircularProgress* progress() { return window_->findChild<CircularProgress*>("MyProgress1"); }
    bool idle() { return bbSearch()->isEnabled() && !progress()->isVisible(); }
    QString listingUrl() { return test::CallAndWait(browser(), "GetSearchUrl", {0}).text; }
    void press() { QTest::mouseClick(bbSearch(), Qt::LeftButton); }

    // Every modal window shown while it lives is noted and closed at once: the task-adding
    // dialog cancelled in its first countdown, a message box answered.
    struct Shown {
        QString name;  // the object name, or the class of a message box
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool windowIdle = false;  // the start button enabled, the indicator gone
    };
    class ModalWatch final {
    public:
        explicit ModalWatch(StartSearchTest& test) {
            QObject::connect(&timer_, &QTimer::timeout, [this, &test] {
                auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!modal || !modal->isVisible() || modal == last_)
                    return;
                last_ = modal;
                Shown shown{modal->objectName(), {}, modal->windowTitle(), {}, test.idle()};
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown = {"QMessageBox", box->text(), box->windowTitle(), box->icon(),
                             test.idle()};
                }
                seen.append(shown);
                modal->reject();
            });
            timer_.start(10);
        }
        QList<Shown> seen;

    private:
        QTimer timer_;
        QPointer<QDialog> last_;
    };

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        market_ = std::make_unique<test::SimMarket>(
            QStringList{"--seed", "5", "--pages", "12", "--per-page", "5"});
        QVERIFY(market_->started());
        QVERIFY(WriteOptions({{"TimeOut", 30}, {"IntervalData", 1000}}));
        program_ = std::make_unique<Program>();
        window_ = test::ShownSearchWindow(*program_);
        QVERIFY(window_);
    }
    void cleanup() {
        program_.reset();
        market_.reset();
        home_.reset();
    }

    // The user searches, narrows the listing by one of its links and presses "开始搜索"; the
    // dialog stores the listing as a task with its first page's counts, the user starts it at
    // once, and the run collects exactly the listing's companies.
    void aNarrowedListingBecomesATaskThatCollectsItsCompanies() {
        QVERIFY(test::SearchOnStartPage(browser(), "有限", {}, {}, {}));
        QVERIFY(test::FollowListingLink(browser(), "浙江", 1));
        const QString url = listingUrl();
        // A slow first page, so that the window is seen busy while it is read.
        test::AddFault(*market_, "kind=latency&param=800&times=1", url);

        bool dialogShown = false;
        bool idleBehindTheDialog = false;
        test::OnModal(isTaskRunTip, [&](QWidget* shown) {
            dialogShown = true;
            idleBehindTheDialog = idle();
            auto* start = shown->findChild<QPushButton*>("bbAutoSearch");
            auto* watch = new QTimer(shown);
            connect(watch, &QTimer::timeout, start, [start] {
                if (start->isVisible())
                    start->click();
            });
            watch->start(50);
        });
        QSignalSpy ended(&program_->reports(), &RunReports::ended);
        press();
        QVERIFY(test::WaitWithEvents([&] {
            return !bbSearch()->isEnabled() && progress()->isVisible() && progress()->isSpinning();
        }));
        QVERIFY(test::WaitWithEvents([&] { return dialogShown; }));
        QVERIFY(idleBehindTheDialog);

        QVERIFY(test::WaitWithEvents([&] { return ended.count() == 1; }, 120000));
        QCOMPARE(window_->pages().currentIndex(), int(TfrmSearchCompany::TaskPage));
        const QJsonObject listing = test::SimListing(*market_, url);
        const std::optional<TaskRow> task = ReadTask(0).value();
        QVERIFY(task);
        QCOMPARE(QString::fromStdString(task->url), url);
        QCOMPARE(task->totalNum.value_or(-1), listing["total"].toInteger());
        QCOMPARE(task->totalPage.value_or(-1), listing["pages"].toInteger());
        QCOMPARE(task->termName, std::string("有限"));
        QCOMPARE(task->isFinish, 1);

        const QStringList expected = test::ListingMembers(listing);
        QVERIFY(expected.size() > 5);  // more than one result page
        std::set<std::string> listed;
        for (const QString& member : expected)
            listed.insert(member.toStdString());
        const auto stored = StoredMemberIds(0).value();
        QCOMPARE(std::set<std::string>(stored.begin(), stored.end()), listed);
        QCOMPARE(CountCompanies(0).value(), static_cast<long long>(expected.size()));
    }

    void withoutAListingTheButtonDoesNothing() {
        ModalWatch modals(*this);
        press();
        // The page answers in turn: once this call is answered, the button's has been.
        QCOMPARE(test::CallAndWait(browser(), "CanSearch").text, QStringLiteral("-1"));
        QTest::qWait(100);
        QVERIFY(idle());
        QCOMPARE(modals.seen.size(), 0);
        QCOMPARE(test::CountRows("SearchTask"), 0);
    }

    // The first page's counts are read for the marketplace's engine only, with TryNum
    // attempts; when they all fail the building ends without a word.
    void theCountFetchDecidesWhetherTheDialogComes_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tryNum");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("TryNum 1 gives up at the first failed fetch")
            << "2alibaba.cfg" << 1 << 1 << 1 << false;
        QTest::newRow("TryNum 3 succeeds after two failures")
            << "2alibaba.cfg" << 3 << 2 << 3 << true;
        QTest::newRow("another engine skips the fetch") << "2Alibaba.cfg" << 3 << 0 << 0 << true;
    }

    void theCountFetchDecidesWhetherTheDialogComes() {
        QFETCH(QString, engine);
        QFETCH(int, tryNum);
        QFETCH(int, failures);
        QFETCH(int, requests);
        QFETCH(bool, dialog);
        QVERIFY(test::SearchOnStartPage(browser(), {}, "广东", {}, {}));
        const QString url = listingUrl();
        market_->control("reset");
        QVERIFY(WriteOptions({{"TryNum", tryNum}}));
        if (failures > 0)
            test::AddFault(*market_, QString("kind=status&param=503&times=%1").arg(failures), url);
        test::RunScript(
            browser().view()->page(),
            QString("window.GetSearchEngine = function () { return '%1'; };").arg(engine));

        ModalWatch modals(*this);
        press();
        if (dialog) {
            QVERIFY(test::WaitWithEvents([&] { return !modals.seen.isEmpty(); }));
            QCOMPARE(modals.seen[0].name, QStringLiteral("frmTaskRunTip"));
            QVERIFY(modals.seen[0].windowIdle);
        } else {
            // Abandoned after the last attempt: the window is idle again and shows nothing.
            QVERIFY(test::WaitWithEvents(
                [&] { return test::RequestsFor(*market_, url) == requests && idle(); }));
            QTest::qWait(100);
            QCOMPARE(modals.seen.size(), 0);
        }
        QCOMPARE(test::RequestsFor(*market_, url), requests);
        QVERIFY(idle());
        QVERIFY(!progress()->isSpinning());
        QCOMPARE(test::CountRows("SearchTask"), 0);
    }

    // A script function that fails ends the building with a message; the button can be pressed
    // again.
    void aFailingScriptFunctionIsReportedAndTheButtonComesBack_data() {
        QTest::addColumn<QString>("function");
        QTest::newRow("CanSearch, before the building") << "CanSearch";
        QTest::newRow("GetSearchTerm, after the fetch") << "GetSearchTerm";
    }

    void aFailingScriptFunctionIsReportedAndTheButtonComesBack() {
        QFETCH(QString, function);
        QVERIFY(test::SearchOnStartPage(browser(), "有限", {}, {}, {}));
        test::RunScript(
            browser().view()->page(),
            QString("window.%1 = function () { throw new Error('坏了'); };").arg(function));
        ModalWatch modals(*this);
        press();
        QVERIFY(test::WaitWithEvents([&] { return !modals.seen.isEmpty(); }));
        const Shown box = modals.seen[0];
        QCOMPARE(box.name, QStringLiteral("QMessageBox"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, AppTitle());
        QVERIFY2(box.text.startsWith(QStringLiteral("无法建立搜索任务：")) &&
                     box.text.contains(function) && box.text.contains(QStringLiteral("坏了")),
                 qPrintable(box.text));
        QVERIFY(box.windowIdle);
        QVERIFY(!progress()->isSpinning());

        // Mended, the page gives a task at the next press.
        test::RunScript(browser().view()->page(),
                        QString("window.%1 = function () { return '%2'; };")
                            .arg(function, function == u"CanSearch" ? "1" : "有限"));
        press();
        QVERIFY(test::WaitWithEvents([&] { return modals.seen.size() == 2; }));
        QCOMPARE(modals.seen[1].name, QStringLiteral("frmTaskRunTip"));
    }
};

}  // namespace corpgather

CORPGATHER_PAGE_TEST_MAIN(corpgather::StartSearchTest)
#include "start_search_test.moc"
