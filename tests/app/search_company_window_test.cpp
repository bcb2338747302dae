/*
 * Qt Test suite for the search-company window, run against the whole program: init gives each test
 * a fresh TestHome, an open database and a shown ProgramWindows, and cleanup tears these down in
 * the reverse order. Tests that collect first start a simulated marketplace with startMarket and
 * add tasks on it, then open the window on its task page and drive the task grid as a user would,
 * with right-click menus, menu entries and double clicks. They then check the grid cells, the
 * RunRegistry's view of each run and the RunReports signals. Message boxes are answered by
 * AnswerNextBox or AnswerBoxes, set up before the click that raises them.
 */
#include "search_company_window.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "company_grid.h"
#include "company_list_model.h"
#include "current_task.h"
#include "main_window.h"
#include "program_windows.h"
#include "run/company_list_lock.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "task_grid.h"
#include "task_list_model.h"

namespace corpgather {

using Column = TaskListModel::Column;

class SearchCompanyWindowTest final : public QObject {
    Q_OBJECT

private:
    // Created in init and released in cleanup in the reverse order of their creation; market_
    // stays null in tests that never call startMarket.
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;
    std::unique_ptr<test::ProgramWindows> program_;
    // A QPointer, so it turns null once the window is deleted, which the database-clearing test
    // waits for.
    QPointer<TfrmSearchCompany> window_;

    // Long runs: 500 listing pages of 20 companies, 30 ms each, no pause between records.
    bool startMarket(const QStringList& extra = {}) {
        // Any extra arguments are appended after the fixed ones, so a test can add a fault to the
        // same long marketplace.
        market_ = std::make_unique<test::SimMarket>(QStringList{"--pages", "500", "--per-page",
                                                                "20", "--latency-ms", "30",
                                                                "--layouts", "unknown=1"} +
                                                    extra);
        // The && means the options are written only once the marketplace has started; false if
        // either step fails.
        return market_->started() && WriteOptions({{"IntervalData", 1000000}});
    }

    void openWindow() {
        window_ = program_->main.openSearchWindow();
        // The task page must be current for the task grid to have visible rows to click and for
        // the lower panel to show.
        window_->pages().setCurrentIndex(TfrmSearchCompany::TaskPage);
    }

    // The static_cast holds only while the task grid's model is a TaskListModel.
    TaskListModel& tasks() { return *static_cast<TaskListModel*>(window_->taskGrid().model()); }
    CompanyListModel& companies() { return *window_->companyGrid().companies(); }
    QString cell(int row, int column) { return tasks().index(row, column).data().toString(); }
    QString state(int row) { return cell(row, Column::State); }
    // An empty or non-numeric cell reads as 0 here.
    long long shownCollected(int row) { return cell(row, Column::Collected).toLongLong(); }
    QString companyCell(int row, int column) {
        return companies().index(row, column).data().toString();
    }

    // A right click on the row, as the grid gets it: the press selects, the menu event follows.
    bool openMenu(int row) {
        TaskGrid& grid = window_->taskGrid();
        // Aims at the centre of the row's Name cell, so every click lands inside the row.
        const QPoint at = grid.visualRect(tasks().index(row, Column::Name)).center();
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &event);
        // False when the grid showed no menu, as on the one empty row of an empty table.
        return grid.popupMenu().isVisible();
    }
    QAction* entry(const char* name) {
        return window_->taskGrid().popupMenu().findChild<QAction*>(name);
    }
    // Opens the row's menu and clicks the entry; false when there was no menu to click in.
    bool choose(int row, const char* name) {
        if (!openMenu(row))
            return false;
        QMenu& menu = window_->taskGrid().popupMenu();
        // The named entry must exist in the menu; the click goes to the centre of its geometry.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry(name)).center());
        return true;
    }
    void closeMenu() { window_->taskGrid().popupMenu().hide(); }

    // As the system delivers a double click: a click, then a press followed by the double
    // click event, then the release.
    void doubleClick(int row) {
        QWidget* viewport = window_->taskGrid().viewport();
        const QPoint at = window_->taskGrid().visualRect(tasks().index(row, Column::Name)).center();
        // The first click and the separate press reproduce the press-release-press order a real
        // double click has before the double-click event.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Starts (or pauses) the row's task through its menu and waits for the state to show.
    bool toggleTo(int row, const QString& expected) {
        // qWaitFor gives up after its default five seconds. In these tests "0" shows a running
        // task, "-1" one that is stopped or paused, and "1" a finished one.
        return choose(row, "N_Task") && QTest::qWaitFor([&] { return state(row) == expected; });
    }

private slots:
    // Every test needs a tray host; without one the whole suite fails here.
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void init() {
        // The home must exist before OpenDatabase, and the current task is reset to 0 before the
        // program is built, so no test inherits the previous one's choice.
        home_ = std::make_unique<test::TestHome>();
        QVERIFY(OpenDatabase());
        SetCurrentTaskID(0);
        program_ = std::make_unique<test::ProgramWindows>();
        QVERIFY(program_->show());
    }

    void cleanup() {
        // The program goes first so that its window and runs end before the marketplace and the
        // home they use are removed.
        program_.reset();
        market_.reset();
        home_.reset();
    }

    void windowHasItsPagesPanelsAndGrids() {
        openWindow();
        QTabWidget& pages = window_->pages();
        QCOMPARE(pages.objectName(), QStringLiteral("pgcTask"));
        QCOMPARE(pages.width(), 280);
        // Three pages, the second of them hidden.
        QCOMPARE(pages.count(), 3);
        QCOMPARE(pages.tabText(0), QStringLiteral("精确搜索"));
        QCOMPARE(pages.tabText(1), QStringLiteral("简单搜索"));
        QVERIFY(!pages.isTabVisible(1));
        QCOMPARE(pages.tabText(2), QStringLiteral("搜索任务"));
        for (const char* place : {"Tab01", "wbMain", "wbCompanyList"})
            QVERIFY2(window_->findChild<QWidget*>(place), place);

        auto* upper = window_->findChild<QWidget*>("pnlMain1");
        auto* lower = window_->findChild<QWidget*>("pnlMain2");
        // Each page switch swaps which panel is visible, so both panels are checked in both
        // states.
        pages.setCurrentIndex(TfrmSearchCompany::SearchPage);
        QVERIFY(upper->isVisible() && !lower->isVisible());
        pages.setCurrentIndex(TfrmSearchCompany::TaskPage);
        QVERIFY(!upper->isVisible() && lower->isVisible());
        CompanyGrid& grid = window_->companyGrid();
        QCOMPARE(grid.height(), 240);
        QCOMPARE(grid.y(), 0);

        QCOMPARE(companies().columnCount(), 18);
        QCOMPARE(companies().rowCount(), 501);  // Display 500, and the row that stays empty
        QCOMPARE(companies().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("公司名称"));
        QCOMPARE(companies().headerData(16, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("法人代表"));
        QCOMPARE(grid.columnWidth(1), 145);
        QCOMPARE(grid.columnWidth(16), 81);
        QVERIFY(grid.isColumnHidden(CompanyListModel::kIdColumn));
        // Row 499, the 500th, already shows its number 500 before any record arrives.
        QCOMPARE(companyCell(499, 0), QStringLiteral("500"));
    }

    void openingPurgesDeletedTasksAndListsTheRest() {
        QVERIFY(startMarket());
        // Each task has 3 listing pages of 20 companies, which gives the total of 60 shown below.
        const int finished = market_->addTask(3);
        const int deleted = market_->addTask(3);
        const int begun = market_->addTask(3);
        // The deleted task's record "m1" must be purged along with the task, leaving only "m2" in
        // the Company table.
        QVERIFY(CommitCompanyBatch(deleted, {CompanyRecord{deleted, {"m1"}}}));
        QVERIFY(CommitCompanyBatch(begun, {CompanyRecord{begun, {"m2"}}}));
        QVERIFY(MarkTaskFinishedInTable(finished));
        QVERIFY(MarkTaskDeleted(deleted));
        openWindow();

        // Two remaining tasks plus the empty numbered row that always ends the list.
        QCOMPARE(tasks().rowCount(), 3);
        const QStringList headers = {"序号", "状态", "任务名称", "已搜索", "总数", "SearchID"};
        for (int column = 0; column < headers.size(); ++column) {
            QCOMPARE(tasks().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     headers[column]);
        }
        const QStringList first = {"1", "1", "abc", "0", "60", QString::number(finished)};
        // The begun task shows "-1" and the one record stored for it.
        const QStringList second = {"2", "-1", "abc", "1", "60", QString::number(begun)};
        for (int column = 0; column < headers.size(); ++column) {
            QCOMPARE(cell(0, column), first[column]);
            QCOMPARE(cell(1, column), second[column]);
        }
        QCOMPARE(cell(2, Column::Number), QStringLiteral("3"));
        // The last row is the empty one: it has a number but no task.
        QVERIFY(cell(2, Column::SearchId).isEmpty());
        QCOMPARE(test::CountRows("SearchTask"), 2);
        QCOMPARE(test::CountRows("Company"), 1);

        TaskGrid& grid = window_->taskGrid();
        QVERIFY(grid.isColumnHidden(Column::SearchId));
        for (const auto& [column, width] : {std::pair{0, 32}, {1, 32}, {2, 81}, {3, 48}, {4, 48}})
            QCOMPARE(grid.columnWidth(column), width);
    }

    // With no tasks the grid still shows one row, numbered 1 with an empty state, and
    // right-clicking it opens no menu.
    void emptyTableShowsOneNumberedRowAndNoMenu() {
        openWindow();
        QCOMPARE(tasks().rowCount(), 1);
        QCOMPARE(cell(0, Column::Number), QStringLiteral("1"));
        QVERIFY(cell(0, Column::State).isEmpty());
        QVERIFY(!openMenu(0));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // How a run ends decides what the row offers: only a finished task has no start entry.
    void aRunsEndShowsInItsRowAndMenu_data() {
        // end picks how the run stops, shown is the state cell afterwards, startOffered whether
        // the start entry stays, and outcome a text the Name cell's tooltip must contain.
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("startOffered");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("finished") << "finished"
                                  << "1" << false << "上次运行：已完成";
        QTest::newRow("failed") << "failed"
                                << "-1" << true << "上次运行：出错中止";
        QTest::newRow("page failed") << "incomplete"
                                     << "-1" << true << "获取失败的页面：1";
    }

    void aRunsEndShowsInItsRowAndMenu() {
        QFETCH(QString, end);
        QFETCH(QString, shown);
        QFETCH(bool, startOffered);
        QFETCH(QString, outcome);
        if (end == "incomplete") {
            // Listing page 1 answers 503, and TryNum 1 allows a single attempt, so that page fails
            // and the run ends unfinished.
            QVERIFY(startMarket({"--fault", "kind=status,param=503,match=beginPage=1"}));
            QVERIFY(WriteOptions({{"TryNum", 1}}));
        } else {
            QVERIFY(startMarket());
        }
        if (end != "failed") {
            QVERIFY(market_->addTask(1) >= 0);
        } else {
            // An address without a page number ends the run at once, unfinished.
            QVERIFY(AddTask({"0", "0", "2alibaba.cfg", "阿里巴巴", "http://127.0.0.1:1/list", "0",
                             "0", "20", "1", "abc"}));
        }
        openWindow();
        // The spy is set up before the start so the end of even a run that stops at once is
        // counted.
        QSignalSpy ended(&program_->reports, &RunReports::ended);
        QVERIFY(choose(0, "N_Task"));
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(state(0), shown);
        // Once ended, the run is no longer alive in the registry, whatever the outcome.
        QCOMPARE(program_->runs.aliveCount(), 0);
        QVERIFY(openMenu(0));
        QCOMPARE(entry("N_Task")->isVisible(), startOffered);
        // The entry's text is checked only when it is shown, since a finished task hides it.
        if (startOffered)
            QCOMPARE(entry("N_Task")->text(), QStringLiteral("开始采集"));
        closeMenu();
        QVERIFY(tasks().index(0, Column::Name).data(Qt::ToolTipRole).toString().contains(outcome));
    }

    void exportEntryOpensTheExportOfTheRowsTask() {
        QVERIFY(startMarket());
        market_->addTask(3);
        openWindow();
        bool opened = false;
        // The handler closes the export dialog with reject, so the test only records that it
        // opened.
        test::OnModal([](QWidget* widget) { return widget->objectName() == "frmExportExcel"; },
                      [&](QWidget* dialog) {
                          opened = true;
                          static_cast<QDialog*>(dialog)->reject();
                      });
        QVERIFY(choose(0, "N3"));
        QTRY_VERIFY(opened);
    }

    void aLimitOfOneRefusesASecondStartUntilTheFirstEnds() {
        QVERIFY(startMarket());
        // RunTaskNum 1 allows one run at a time; each task has 30 pages, long enough to be still
        // running when the second start is refused.
        QVERIFY(WriteOptions({{"RunTaskNum", 1}}));
        const int first = market_->addTask(30);
        const int second = market_->addTask(30);
        openWindow();
        QVERIFY(toggleTo(0, "0"));

        test::SeenBox seen;
        test::AnswerNextBox(QMessageBox::Ok, &seen);
        QVERIFY(choose(1, "N_Task"));
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("系统设置为1个线程，不能在启动线程了！"));
        QCOMPARE(seen.caption, QStringLiteral("提示"));
        // The refusal leaves the second task stopped and registers no run for it.
        QCOMPARE(state(1), QStringLiteral("-1"));
        QVERIFY(!program_->runs.isAlive(second));

        // Waits up to 30 s for the first task to finish, which frees the one slot.
        QTRY_COMPARE_WITH_TIMEOUT(state(0), QStringLiteral("1"), 30000);
        QVERIFY(!program_->runs.isAlive(first));
        QVERIFY(toggleTo(1, "0"));
        QVERIFY(program_->runs.isAlive(second));
        // A successful start makes the started task the current one.
        QCOMPARE(CurrentTaskID(), second);
    }

    // With no RunTaskNum written, the refusal text names three threads; the paused run still holds
    // one of the three.
    void pausedRunsCountTowardTheLimitAndCanStillGoOn() {
        QVERIFY(startMarket());
        QList<int> ids;
        for (int i = 0; i < 4; ++i)
            ids << market_->addTask(500);
        openWindow();
        for (int row = 0; row < 3; ++row)
            QVERIFY(toggleTo(row, "0"));
        // The third task is paused, not stopped, so its run stays alive.
        QVERIFY(toggleTo(2, "-1"));
        QVERIFY(program_->runs.isPaused(ids[2]));

        test::SeenBox seen;
        test::AnswerNextBox(QMessageBox::Ok, &seen);
        QVERIFY(choose(3, "N_Task"));
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("系统设置为3个线程，不能在启动线程了！"));
        QCOMPARE(state(3), QStringLiteral("-1"));
        QCOMPARE(program_->runs.aliveCount(), 3);

        // The refused start left nothing behind: the paused task may go on.
        QVERIFY(toggleTo(2, "0"));
        // Resuming goes through the same menu entry and continues the paused run.
        QVERIFY(program_->runs.isAlive(ids[2]) && !program_->runs.isPaused(ids[2]));
    }

    void pauseAndResumeContinueTheSameRun() {
        QVERIFY(startMarket());
        const int id = market_->addTask(500);
        openWindow();
        // running fires once per run started, so a count of 1 after the resume shows that no
        // second run was begun.
        QSignalSpy running(&program_->reports, &RunReports::running);
        QVERIFY(toggleTo(0, "0"));
        QTRY_VERIFY(companies().shownCount() >= 30);
        QVERIFY(toggleTo(0, "-1"));
        QVERIFY(program_->runs.isPaused(id));
        // A record in flight when the pause came may still land; then nothing more.
        QTest::qWait(300);
        const int shownWhilePaused = companies().shownCount();
        QTest::qWait(300);
        QCOMPARE(companies().shownCount(), shownWhilePaused);

        // The list has followed the newest record into view.
        CompanyGrid& grid = window_->companyGrid();
        // The grid's current row is the newest record, the last shown row.
        QCOMPARE(grid.currentIndex().row(), shownWhilePaused - 1);
        QTRY_VERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));

        QVERIFY(toggleTo(0, "0"));
        QTRY_VERIFY(companies().shownCount() >= shownWhilePaused + 10);
        QCOMPARE(running.count(), 1);
        // The record numbers run 1, 2, 3 … without a gap or a repeat across the pause.
        for (int row = 0; row < companies().shownCount(); ++row)
            QCOMPARE(companyCell(row, CompanyListModel::kIdColumn), QString::number(row + 1));
    }

    void deletingTheFirstOfThreeTasksStopsItsRunAndMovesTheOthersUp() {
        QVERIFY(startMarket());
        // SaveNum is raised to 1000 before any task starts.
        QVERIFY(WriteOptions({{"SaveNum", 1000}}));
        const int deleted = market_->addTask(500);
        const int paused = market_->addTask(500);
        const int finished = market_->addTask(1);
        openWindow();
        QVERIFY(toggleTo(0, "0"));
        QVERIFY(toggleTo(1, "0"));
        QVERIFY(toggleTo(1, "-1"));
        // The third task has a single page and finishes, so it should end up with "1" and no start
        // entry.
        QVERIFY(toggleTo(2, "0"));
        QTRY_COMPARE(state(2), QStringLiteral("1"));
        QTRY_VERIFY(shownCollected(0) >= 30);

        QList<test::SeenBox> seen;
        // Two boxes are expected: the question, answered Ok, and the confirmation.
        test::AnswerBoxes({QMessageBox::Ok, QMessageBox::Ok}, &seen);
        QVERIFY(choose(0, "N_Delete"));
        QTRY_COMPARE(seen.size(), 2);
        QTRY_VERIFY(seen[1].seen);
        QCOMPARE(seen[0].text, QStringLiteral("删除任务的同时将删除任务下的所有名录,是否继续？"));
        QCOMPARE(seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(seen[1].text, QStringLiteral("删除成功！"));

        // Its run ended before the task was marked, with every record it held stored.
        QVERIFY(!program_->runs.isAlive(deleted));
        // The task is only marked deleted in its row (del is 1) while the window is open; the
        // purge waits for the next opening. Every record it had counted is stored.
        QCOMPARE(ReadTask(deleted).value()->del, 1);
        QCOMPARE(CountCompanies(deleted).value(), ReadNum(deleted).value().value());

        // After the delete, the list renumbers: the paused and finished tasks move up to rows 0
        // and 1, and the empty row becomes row 2, numbered 3.
        QTest::qWait(200);
        QCOMPARE(tasks().rowCount(), 3);
        QCOMPARE(cell(0, Column::SearchId), QString::number(paused));
        QCOMPARE(cell(1, Column::SearchId), QString::number(finished));
        QCOMPARE(QStringList({cell(0, 0), cell(1, 0), cell(2, 0)}), QStringList({"1", "2", "3"}));
        QCOMPARE(state(0), QStringLiteral("-1"));
        QCOMPARE(state(1), QStringLiteral("1"));
        QVERIFY(openMenu(1));
        QVERIFY(!entry("N_Task")->isVisible());
        closeMenu();

        // The paused task's run still answers: it goes on, not a new one.
        QVERIFY(program_->runs.isPaused(paused));
        QVERIFY(toggleTo(0, "0"));
        QVERIFY(program_->runs.isAlive(paused) && !program_->runs.isPaused(paused));
    }

    void closingEndsEveryRunAndReopeningShowsThemStopped() {
        // One run waits in a listing fetch that never answers.
        QVERIFY(startMarket({"--fault", "kind=hang,match=beginPage=4&"}));
        const int hanging = market_->addTask(500);
        const int going = market_->addTask(500, 101);
        openWindow();
        QVERIFY(toggleTo(0, "0"));
        QVERIFY(toggleTo(1, "0"));
        QTRY_VERIFY(shownCollected(1) >= 100);
        QTRY_VERIFY(shownCollected(0) >= 60);

        QMdiSubWindow* frame = program_->main.mdiArea().subWindowList().first();
        const auto closing = std::chrono::steady_clock::now();
        QVERIFY(frame->close());
        // Deleting the frame right away destroys the window now, before the new one is opened
        // below.
        delete frame;
        // Far below the 60 s read time-out the hanging fetch would otherwise wait out.
        QVERIFY(std::chrono::steady_clock::now() - closing < std::chrono::seconds(10));
        QCOMPARE(program_->runs.aliveCount(), 0);

        // Opened again before any late report could be handled: none arrives.
        openWindow();
        QTest::qWait(300);
        QCOMPARE(state(0), QStringLiteral("-1"));
        QCOMPARE(state(1), QStringLiteral("-1"));
        // After reopening, each row's collected count equals the number stored for its task, and
        // the company list starts empty.
        QCOMPARE(shownCollected(0), ReadNum(hanging).value().value());
        QCOMPARE(shownCollected(1), ReadNum(going).value().value());
        QCOMPARE(companies().shownCount(), 0);
    }

    void clearingTheDatabaseLeavesNoLateReportInTheNewWindow() {
        QVERIFY(startMarket());
        market_->addTask(500);
        openWindow();
        QList<test::SeenBox> seen;
        // At the 30th shown record, the two boxes of the database-clearing action N12 are answered
        // Ok and the action is triggered, while the run is still collecting.
        connect(&program_->reports, &RunReports::stored, this, [&] {
            if (companies().shownCount() != 30)
                return;
            test::AnswerBoxes({QMessageBox::Ok, QMessageBox::Ok}, &seen);
            program_->main.findChild<QAction*>("N12")->trigger();
        });
        QVERIFY(toggleTo(0, "0"));
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 2 && seen[1].seen, 30000);
        // Clearing the database deletes the window, which turns the QPointer null.
        QTRY_VERIFY(window_.isNull());
        openWindow();
        QTest::qWait(300);
        QCOMPARE(program_->runs.aliveCount(), 0);
        // The new window has only the empty row and no records, and no run survives the clearing.
        QCOMPARE(tasks().rowCount(), 1);
        QCOMPARE(companies().shownCount(), 0);
    }

    // A page of Display rows fills from row 1; the next record empties it. A Display changed
    // meanwhile sizes the next page and never lets a record past the rows that exist.
    void companyListRollsOverAtDisplay() {
        QVERIFY(startMarket());
        QVERIFY(WriteOptions({{"Display", 5}}));
        market_->addTask(500);
        openWindow();
        QList<int> shown, rows, current;
        QStringList firstRowNames, reported;
        connect(&program_->reports, &RunReports::stored, this, [&](int, const QStringList& texts) {
            // Each stored report records the shown count, the row count, the current row, the
            // first row's name cell and the reported name, so the sequence can be checked after
            // pausing.
            shown << companies().shownCount();
            rows << companies().rowCount();
            current << window_->companyGrid().currentIndex().row();
            firstRowNames << companyCell(0, 1);
            reported << texts[0];
            if (shown.size() == 3)
                QVERIFY(WriteOptions({{"Display", 8}}));
        });
        QVERIFY(toggleTo(0, "0"));
        QTRY_VERIFY(shown.size() >= 15);
        QVERIFY(toggleTo(0, "-1"));

        const QList<int> pages = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2};
        QCOMPARE(shown.mid(0, 15), pages);
        // Five reports with 6 rows (Display 5 plus the empty row), then ten with 9 rows (Display 8
        // plus one).
        QCOMPARE(rows.mid(0, 5), QList<int>(5, 6));
        QCOMPARE(rows.mid(5, 10), QList<int>(10, 9));
        for (int i = 0; i < 15; ++i)
            QCOMPARE(current[i], pages[i] - 1);
        // Reports 5 and 13 each start a new page, so their record is the one now in the first row.
        QCOMPARE(firstRowNames[5], reported[5]);
        QCOMPARE(firstRowNames[13], reported[13]);
        QCOMPARE(companyCell(0, 0), QStringLiteral("1"));
    }

    void singleTaskModeShowsTheCurrentTasksRecordsOnly() {
        QVERIFY(startMarket());
        // ComListDisplay 1 shows only the current task's records: the second task is current after
        // its start, and a double click on row 0 makes the first one current.
        QVERIFY(WriteOptions({{"ComListDisplay", 1}}));
        const int first = market_->addTask(100, 1);
        const int second = market_->addTask(100, 201);
        openWindow();
        std::map<int, std::set<QString>> names;
        connect(&program_->reports, &RunReports::stored, this,
                [&](int id, const QStringList& texts) { names[id].insert(texts[0]); });
        QVERIFY(toggleTo(0, "0"));
        QVERIFY(toggleTo(1, "0"));
        QCOMPARE(CurrentTaskID(), second);
        QTRY_VERIFY(companies().shownCount() >= 20);

        doubleClick(0);
        QCOMPARE(CurrentTaskID(), first);
        // Records shown before the double click come from the second task and those after it from
        // the first, which the loop below checks by name.
        const int fromSecond = companies().shownCount();
        QTRY_VERIFY(companies().shownCount() >= fromSecond + 20);
        QVERIFY(toggleTo(0, "-1"));
        QVERIFY(toggleTo(1, "-1"));

        for (int row = 0; row < companies().shownCount(); ++row) {
            const int owner = row < fromSecond ? second : first;
            QVERIFY2(names[owner].count(companyCell(row, 1)), qPrintable(companyCell(row, 1)));
        }
    }

    // A run holds the company-list lock while it writes a batch; the list must not wait for it.
    void aRecordIsShownWhileARunWritesItsBatch() {
        openWindow();
        std::promise<void> held;
        std::promise<void> release;
        std::atomic<bool> released{false};
        std::thread run([&] {
            std::lock_guard lock(CompanyListLock());
            held.set_value();
            release.get_future().wait_for(std::chrono::seconds(10));
            released = true;
        });
        held.get_future().wait();
        // 17 texts in all: 16 to show and the record number.
        QStringList texts(16, QStringLiteral("x"));  // the shown texts, then the record number
        texts << QStringLiteral("1");
        window_->companyGrid().ShowCompanyRecord(0, texts);
        // released is read before the thread is let go, so false means ShowCompanyRecord returned
        // while the lock was still held.
        const bool waited = released;
        release.set_value();
        run.join();
        QVERIFY(!waited);
        QCOMPARE(companies().shownCount(), 1);
    }

    void aComListDisplayOfTwoShowsNothing() {
        QVERIFY(startMarket());
        // With ComListDisplay 2 the task collects, its collected count rises, and yet the list
        // shows no record.
        QVERIFY(WriteOptions({{"ComListDisplay", 2}}));
        market_->addTask(500);
        openWindow();
        QVERIFY(toggleTo(0, "0"));
        QTRY_VERIFY(shownCollected(0) >= 40);
        QCOMPARE(companies().shownCount(), 0);
    }

    // Screen readers and UI automation find every control by its name, and the lists as
    // tables of cells.
    void everyControlHasAnAccessibleName() {
        QVERIFY(startMarket());
        market_->addTask(3);
        openWindow();
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            // Only visible buttons, item views, tab widgets and menus are checked; other widgets
            // are skipped.
            if (!widget->isVisibleTo(window_))
                continue;
            if (!widget->inherits("QAbstractButton") && !widget->inherits("QAbstractItemView") &&
                !widget->inherits("QTabWidget") && !widget->inherits("QMenu"))
                continue;
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            // On failure the message names the widget's objectName and class.
            QVERIFY2(control && !control->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + ' ' + widget->metaObject()->className()));
        }
        for (QAction* action : window_->taskGrid().popupMenu().actions())
            QVERIFY(!action->text().isEmpty());

        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&window_->taskGrid());
        QCOMPARE(grid->role(), QAccessible::Table);
        QAccessibleTableInterface* table = grid->tableInterface();
        QVERIFY(table);
        // The state cell reads "-1" for the task that was never started, and the Name cell reads
        // "abc".
        QCOMPARE(table->cellAt(0, Column::State)->text(QAccessible::Name), QStringLiteral("-1"));
        QCOMPARE(table->cellAt(0, Column::Name)->text(QAccessible::Name), QStringLiteral("abc"));
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::SearchCompanyWindowTest)
#include "search_company_window_test.moc"
