/*
 * Tests the main window's database commands: clearing (action N12) and compacting (action N13).
 * Each case builds the program's windows over a fresh folder and a simulated marketplace of 200
 * pages of 10 companies. It triggers the action and answers its message boxes through AnswerBoxes.
 * Then it checks the tables, the runs, and whether the search window was replaced. The recorded
 * boxes are read right after the trigger, which returns once its boxes are answered.
 */
#include <optional>

#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "main_window.h"
#include "program_windows.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "search_company_window.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"

namespace corpgather {

class DatabaseMaintenanceTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;
    std::unique_ptr<test::ProgramWindows> program_;

    // Null unless exactly one sub-window is open, so an extra window shows up in the comparisons.
    QWidget* searchWindow() {
        const auto frames = program_->main.mdiArea().subWindowList();
        return frames.size() == 1 ? frames[0]->widget() : nullptr;
    }

    // Member ids of the stored companies, in the order they were stored.
    static QStringList storedMembers() {
        QStringList members;
        Query query;
        // Ordered by ID, so rows appear in storing order and new rows only append.
        if (OpenSQL(query, "SELECT \"会员帐号\" FROM Company ORDER BY ID")) {
            for (; !query.eof(); query.next())
                members << QString::fromStdString(query.text(0));
        }
        return members;
    }

    // A run that stores every record on its own and keeps going for a good while.
    int startStoringRun() {
        const int id = market_->addTask(200);
        // qFatal ends the whole test program, because a check macro cannot return from a function
        // that yields a value.
        if (const Result<void> started = program_->runs.start(id); !started)
            qFatal("cannot start task %d: %s", id, started.error().c_str());
        return id;
    }

private slots:
    void init() {
        home_ = std::make_unique<test::TestHome>();
        market_ = std::make_unique<test::SimMarket>(
            QStringList{"--pages", "200", "--per-page", "10", "--latency-ms", "1"});
        QVERIFY(market_->started());
        QVERIFY(WriteOptions({{"SaveNum", 1}, {"IntervalData", 100000}}));
        QVERIFY(OpenDatabase());
        program_ = std::make_unique<test::ProgramWindows>();
        program_->main.openSearchWindow();
        program_->main.show();
    }

    void cleanup() {
        // Reset first, so runs and windows go away before the simulator and the folder they use.
        program_.reset();
        market_.reset();
        home_.reset();
    }

    void cancelledClearChangesNothing() {
        const int id = market_->addTask(1);
        QVERIFY(CommitCompanyBatch(id, {CompanyRecord{id, {"m1"}}, CompanyRecord{id, {"m2"}}}));
        // A guarded pointer becomes null when its window is deleted, which is how a replaced
        // search window is detected.
        QPointer<QWidget> before = searchWindow();

        QList<test::SeenBox> seen;
        test::AnswerBoxes({QMessageBox::Cancel}, &seen);
        program_->main.findChild<QAction*>("N12")->trigger();
        QCOMPARE(seen[0].text, QStringLiteral("数据库清空，会删除所有数据！是否继续？"));
        QCOMPARE(seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(test::CountRows("SearchTask"), 1);
        QCOMPARE(test::CountRows("Company"), 2);
        QCOMPARE(searchWindow(), before.data());
    }

    void clearWhileARunIsStoringLeavesBothTablesEmpty() {
        // Batches of 25: when the clear comes, the run holds records it has not sent yet, and
        // its stop sends them. Stopping before emptying lets that last batch in, to be
        // emptied with the rest; emptying first would make the run fail on a vanished task.
        QVERIFY(WriteOptions({{"SaveNum", 25}}));
        QPointer<QWidget> before = searchWindow();
        QList<test::SeenBox> seen;
        std::optional<RunOutcome> outcome;
        int stored = 0;
        // Records how the run ended; the wait below ends on it.
        connect(&program_->reports, &RunReports::ended, this,
                [&](int, RunOutcome ended) { outcome = ended; });
        connect(&program_->reports, &RunReports::stored, this, [&] {
            // The run waits for this report, so it holds 4 unsent records now.
            if (++stored != 30)
                return;
            // Set up inside the report handler, so the clear comes while the run is midway: the
            // first box confirms the clear, and the second reports success.
            test::AnswerBoxes({QMessageBox::Ok, QMessageBox::Ok}, &seen);
            program_->main.findChild<QAction*>("N12")->trigger();
        });
        startStoringRun();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30000);

        QCOMPARE(*outcome, RunOutcome::Stopped);
        QCOMPARE(program_->runs.aliveCount(), 0);
        QCOMPARE(test::CountRows("SearchTask"), 0);
        QCOMPARE(test::CountRows("Company"), 0);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].text,
                 QStringLiteral("数据库清空成功，软件运行速度会加快！请刷新任务列表。！"));
        QCOMPARE(seen[1].caption, QStringLiteral("提示"));
        // The old search window was deleted, and a new one opened in its place.
        QVERIFY(before.isNull());
        QVERIFY(qobject_cast<TfrmSearchCompany*>(searchWindow()));
    }

    void compactionKeepsEverythingAndTheRunsGoOn() {
        const int running = startStoringRun();
        // Started and then paused at once, so compaction meets one running run and one paused run.
        const int paused = market_->addTask(200);
        QVERIFY(program_->runs.start(paused));
        program_->runs.pause(paused);
        QTRY_VERIFY_WITH_TIMEOUT(test::CountRows("Company") >= 5, 30000);
        // A stale leftover beside the database, which compaction must remove.
        home_->writeFile("SearchCom.mdb.tmp", "left behind");
        const QStringList before = storedMembers();

        QList<test::SeenBox> seen;
        test::AnswerBoxes({QMessageBox::Ok}, &seen);
        program_->main.findChild<QAction*>("N13")->trigger();
        QCOMPARE(seen[0].text, QStringLiteral("数据压缩成功！"));
        QCOMPARE(seen[0].icon, QMessageBox::Information);
        QVERIFY(!QFile::exists(home_->file("SearchCom.mdb.tmp")));

        // Rows stored before compaction keep their order and values at the front.
        QVERIFY(storedMembers().mid(0, before.size()) == before);
        QVERIFY(program_->runs.isAlive(running) && !program_->runs.isPaused(running));
        QVERIFY(program_->runs.isPaused(paused));
        // New rows keep arriving after compaction, so the running run went on.
        QTRY_VERIFY_WITH_TIMEOUT(test::CountRows("Company") > before.size() + 5, 30000);
        // Compaction does not leave the file in plain SQLite form.
        QVERIFY(!home_->readFile("SearchCom.mdb").startsWith("SQLite format 3"));
    }

    void aBrokenDatabaseIsShownByNameWithWhatToDo_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        // Clearing asks for confirmation first, so its error box is the second; compaction shows
        // only the error.
        QTest::newRow("数据库清空")
            << "N12" << QList<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Ok};
        QTest::newRow("数据库压缩") << "N13" << QList<QMessageBox::StandardButton>{QMessageBox::Ok};
    }

    void aBrokenDatabaseIsShownByNameWithWhatToDo() {
        QFETCH(QString, command);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        // Closed so that the file can be overwritten and the next open finds the junk.
        CloseDatabase();
        const QByteArray garbage(8192, 'Z');
        home_->writeFile("SearchCom.mdb", garbage);
        QPointer<QWidget> before = searchWindow();

        QList<test::SeenBox> seen;
        test::AnswerBoxes(answers, &seen);
        program_->main.findChild<QAction*>(command)->trigger();
        QVERIFY(seen.last().seen);
        QCOMPARE(seen.last().icon, QMessageBox::Critical);
        QCOMPARE(seen.last().caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        QVERIFY2(seen.last().text.contains(home_->file("SearchCom.mdb")) &&
                     seen.last().text.contains(QStringLiteral("不是本软件的数据库")),
                 qPrintable(seen.last().text));
        // The broken file is left exactly as written, and the search window stays.
        QCOMPARE(home_->readFile("SearchCom.mdb"), garbage);
        QCOMPARE(searchWindow(), before.data());
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::DatabaseMaintenanceTest)
#include "database_maintenance_test.moc"
