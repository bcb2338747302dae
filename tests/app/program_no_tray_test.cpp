#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "main_window.h"
#include "program.h"
#include "program_ending.h"
#include "program_process.h"
#include "store/settings.h"

namespace corpgather {
namespace {

// Clicks a menu of the menu bar open, then one of its entries, as the mouse would.
void chooseFromMenuBar(QMainWindow& window, const char* menuName, const char* entryName) {
    QMenuBar* bar = window.menuBar();
    auto* menu = bar->findChild<QMenu*>(menuName);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    auto* entry = menu->findChild<QAction*>(entryName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

}  // namespace

// Where the desktop has no tray, "退出" of "功能" is the way to end the program.
class ProgramNoTrayTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable()); }

    // With a task added from the command line and left to the dialog's countdowns, which start
    // it: the menu ends the program with the run's records committed.
    void inItsOwnProcessTheMenuEnds() {
        test::CollectingProgram collecting;
        QVERIFY(collecting.start());
        test::ProgramProcess& program = *collecting.process;
        QVERIFY(program.chooseFromMainMenu(0, 1));
        QCOMPARE(program.waitForExit(20000), 0);
        test::EndedProgram left;
        test::ReadTaskLeft(0, left);
        QVERIFY(left.stored > 0);
        QCOMPARE(left.counted, left.stored);
        QVERIFY(!left.finished);
        QVERIFY(QFile::exists(collecting.home.file("SearchCom.mdb")));
    }

    void theMenuStopsTheRunsWithTheirRecordsCommitted() {
        test::TestHome home;
        test::SimMarket market({"--pages", "200", "--per-page", "10", "--latency-ms", "1"});
        QVERIFY(market.started());
        const test::EndedProgram ended = test::EndWhileARunStores(
            market, [](Program& program) { chooseFromMenuBar(program.mainWindow(), "N1", "N8"); });
        QCOMPARE(ended.exitCode, 0);
        QCOMPARE(ended.destroyed, QStringList({"frmSearchCompany", "frmMain", "frmData"}));
        QVERIFY2(ended.stored >= ended.shown,
                 qPrintable(QStringLiteral("%1 of %2").arg(ended.stored).arg(ended.shown)));
        QCOMPARE(ended.counted, ended.stored);
        QVERIFY(!ended.finished);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::ProgramNoTrayTest)
#include "program_no_tray_test.moc"
