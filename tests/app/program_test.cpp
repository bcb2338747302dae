/*
 * Tests the desktop Program: its start with the search window, the order in which its parts are
 * destroyed, its end through the tray both in this process and in a process of its own, and its
 * start when the database file is not a database. The in-process tests run qApp->exec() and end it
 * from a queued call or a stored-records signal, so the end comes from inside the event loop.
 */
#include "program.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "application.h"
#include "data_module.h"
#include "main_window.h"
#include "program_ending.h"
#include "program_process.h"
#include "store/settings.h"
#include "tray_icon.h"

namespace corpgather {

class ProgramTest final : public QObject {
    Q_OBJECT

private slots:
    // Each test here needs a system tray; the run stops at once if none comes.
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void startsWithTheSearchWindowAndTrayExitEndsInReverseOrder() {
        test::TestHome home;
        auto program = std::make_unique<Program>();
        TfrmMain& window = program->mainWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        window.show();
        const auto frames = window.mdiArea().subWindowList();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0]->widget()->objectName(), QStringLiteral("frmSearchCompany"));
        QVERIFY(frames[0]->isMaximized());
        QVERIFY(QFile::exists(home.file("SearchCom.mdb")));

        QStringList destroyed;
        for (QObject* object : std::initializer_list<QObject*>{frames[0]->widget(), &window,
                                                               &program->dataModule()}) {
            connect(object, &QObject::destroyed,
                    [&destroyed, name = object->objectName()] { destroyed << name; });
        }

        // Hidden into the tray first: the program goes on until the tray menu ends it.
        window.close();
        // Queued with delay 0 so that it runs once exec() has started; an exit requested before
        // exec would not end the loop started after it.
        QTimer::singleShot(0, &window, [&window] {
            QVERIFY(!window.isVisible());
            window.trayIcon().exitAction().trigger();
        });
        QCOMPARE(qApp->exec(), 0);
        // The exit itself destroys nothing; all three go only when the Program is destroyed,
        // search window first and data module last.
        QCOMPARE(destroyed, QStringList());
        program.reset();
        QCOMPARE(destroyed, QStringList({"frmSearchCompany", "frmMain", "frmData"}));
    }

    void trayExitStopsTheRunsWithTheirRecordsCommitted() {
        test::TestHome home;
        test::SimMarket market({"--pages", "200", "--per-page", "10", "--latency-ms", "1"});
        QVERIFY(market.started());
        const test::EndedProgram ended = test::EndWhileARunStores(market, [](Program& program) {
            program.mainWindow().trayIcon().exitAction().trigger();
        });
        QCOMPARE(ended.exitCode, 0);
        QCOMPARE(ended.destroyed, QStringList({"frmSearchCompany", "frmMain", "frmData"}));
        // At least every record shown must be stored; more may be, since records of an unsent
        // batch are stored at the end.
        QVERIFY2(ended.stored >= ended.shown,
                 qPrintable(QStringLiteral("%1 of %2").arg(ended.stored).arg(ended.shown)));
        QCOMPARE(ended.counted, ended.stored);
        QVERIFY(!ended.finished);
    }

    // The program as the user starts it, with a task added from the command line: the dialog
    // stores and starts it by itself. "退出" of "功能" hides the program into the tray, where
    // the run goes on until the tray's "退出" ends it with the run's records committed. Its
    // files go to the folder --home names.
    void inItsOwnProcessTheMenuHidesAndTheTrayEnds() {
        test::CollectingProgram collecting;
        QVERIFY(collecting.start());
        test::ProgramProcess& program = *collecting.process;
        QVERIFY(program.chooseFromMainMenu(0, 1));
        QTRY_VERIFY(!program.mainWindowShown());
        // -1 means the process still runs after 500 ms, so hiding did not end it.
        QCOMPARE(program.waitForExit(500), -1);

        QVERIFY(program.chooseFromTrayMenu(0));
        QCOMPARE(program.waitForExit(20000), 0);
        test::EndedProgram left;
        test::ReadTaskLeft(0, left);
        QVERIFY(left.stored > 0);
        QCOMPARE(left.counted, left.stored);
        QVERIFY(!left.finished);
        QVERIFY(QFile::exists(collecting.home.file("SearchCom.mdb")));
        // No database was made in the folder CORPGATHER_HOME names, so --home took its place.
        QVERIFY(!QFile::exists(qEnvironmentVariable("CORPGATHER_HOME") + "/SearchCom.mdb"));
    }

    void aDatabaseThatCannotBeOpenedIsReportedAndTheWindowStillOpens() {
        test::TestHome home;
        // A file that exists but holds no database, 8192 bytes of 'Z'.
        home.writeFile("SearchCom.mdb", QByteArray(8192, 'Z'));
        test::SeenBox error;
        // The next message box is answered with OK and its details kept in error, since the
        // Program shows it while being constructed.
        test::AnswerNextBox(QMessageBox::Ok, &error);
        Program program;
        QVERIFY(error.seen);
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        QVERIFY2(error.text.startsWith(QStringLiteral("无法打开数据库文件：") +
                                       home.file("SearchCom.mdb")),
                 qPrintable(error.text));
        QVERIFY2(error.text.contains(QStringLiteral("不是本软件的数据库")), qPrintable(error.text));
        QVERIFY(home.readFile("Log.txt").contains("not a database"));
        QCOMPARE(program.mainWindow().objectName(), QStringLiteral("frmMain"));
        // The unreadable file is left untouched rather than replaced.
        QCOMPARE(home.readFile("SearchCom.mdb"), QByteArray(8192, 'Z'));
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::ProgramTest)
#include "program_test.moc"
