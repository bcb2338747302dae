/*
 * Tests turning a marketplace listing address into a search task, against the simulated
 * marketplace in a fresh program folder. DescribeListing is checked on a listing it can read and
 * on addresses it must refuse with a reason. The built program is also started with --add-task to
 * check that the task is stored and then collects. init builds the folder before the simulator,
 * which writes its hosts into that folder, and then opens the database there.
 */
#include "add_task_argument.h"

#include <QProcess>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather {

class AddTaskArgumentTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        // Seven result pages of 20 companies each, so a listing reports 140 companies over 7
        // pages.
        market_ = std::make_unique<test::SimMarket>(
            QStringList{"--pages", "7", "--per-page", "20", "--layouts", "unknown=1"});
        QVERIFY(market_->started());
        QVERIFY(OpenDatabase());
    }

    void cleanup() {
        // Reset before the folder, so the simulator stops before the folder it wrote its hosts
        // into is removed.
        market_.reset();
        home_.reset();
    }

    void aListingIsDescribedFromItsFirstPage() {
        // In a fresh database the first stored task gets SearchID 0; after it is stored, the
        // described listing is given SearchID "1".
        QVERIFY(market_->addTask(1) == 0);
        const Result<TSearchTask> task = DescribeListing(market_->listingUrl(1));
        QVERIFY2(task, task.error().c_str());
        QCOMPARE(task->SearchID, "1");
        QCOMPARE(task->EngineID, "0");
        QCOMPARE(task->SearchEngine, "2alibaba.cfg");
        QCOMPARE(task->Url, market_->listingUrl(1).toStdString());
        // 7 pages times 20 per page, from the simulator's arguments.
        QCOMPARE(task->TotalNum, "140");
        QCOMPARE(task->TotalPage, "7");
        QCOMPARE(task->TermName, "abc");
    }

    void addressesThatMakeNoTaskAreRefused_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not http") << "ftp://127.0.0.1/list?beginPage=1&"
                                  << "不是有效的网址";
        QTest::newRow("no page number") << "http://127.0.0.1/company/company_search.htm?k=1"
                                        << "网址中没有页码";
        // Nothing listens on port 1, so the first page cannot be read.
        QTest::newRow("nothing answers") << "http://127.0.0.1:1/list?beginPage=1&"
                                         << "无法读取搜索结果的第一页";
    }

    void addressesThatMakeNoTaskAreRefused() {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        // One try with a short timeout keeps the unreachable row from waiting long.
        QVERIFY(WriteOptions({{"TryNum", 1}, {"TimeOut", 2}}));
        const Result<TSearchTask> task = DescribeListing(url);
        QVERIFY(!task);
        // Only the start of the error is fixed, so details may follow the reason.
        QVERIFY2(QString::fromStdString(task.error()).startsWith(reason), task.error().c_str());
    }

    // The program started with the argument opens the dialog, which stores the task after its
    // first countdown and starts it after the second.
    void theProgramAddsAndStartsTheListingsTask() {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child program at the test folder, so it uses the database this test reads.
        environment.insert("CORPGATHER_HOME", home_->path());
        program.setProcessEnvironment(environment);
        program.start(test::BinDir() + "/corpgather", {"--add-task", market_->listingUrl(1)});
        QVERIFY(program.waitForStarted());
        const bool stored =
            QTest::qWaitFor([] { return test::CountRows("SearchTask") == 1; }, 30000);
        // Collection is only waited for once the task row exists; each wait gives up after 30
        // seconds.
        const bool collected = stored && QTest::qWaitFor(
                                             [] {
                                                 const Result<std::optional<long long>> num =
                                                     ReadNum(0);
                                                 return num && num->value_or(0) > 0;
                                             },
                                             30000);
        // The child is stopped before the checks, so a failed check does not leave it running.
        program.terminate();
        program.waitForFinished();
        QVERIFY(stored);
        QVERIFY(collected);
        QCOMPARE(ReadTask(0).value()->totalPage, 7);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::AddTaskArgumentTest)
#include "add_task_argument_test.moc"
