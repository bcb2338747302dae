/*
 * Tests the task-adding dialog that the search window shows through ShowTaskRunTip: its layout,
 * its two five-tick countdowns, what each button does, and what reaches the task list, the
 * SearchTask table and the run registry. Each test builds a TSearchTask with describe. runDialog
 * then opens a search window, uses OnModal to speed up the dialog's Timer1 and record one Tick per
 * timeout, and returns the dialog's result. A test's act connects its own slots to Timer1 after
 * the recording slot, so Qt runs them later and they see ticks_ already holding the current tick.
 * Each test gets a fresh test home, simulated marketplace and database.
 */
#include "task_run_tip_dialog.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "application.h"
#include "circular_progress.h"
#include "main_window.h"
#include "program_windows.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "search_company_window.h"
#include "store/database.h"
#include "store/settings.h"
#include "task_control.h"
#include "task_grid.h"
#include "task_list_model.h"

namespace corpgather {

// What the dialog showed after one tick of its timer.
struct Tick {
    QString addCaption;
    QString autoCaption;
    QString tip;
    bool addVisible = false;
    bool autoVisible = false;
    // taskCount of the search window's task list at that tick, which shows the tick at which the
    // task was stored.
    int listedTasks = 0;
};

class TaskRunTipDialogTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::SimMarket> market_;
    std::unique_ptr<test::ProgramWindows> program_;
    // QPointer, so a search window deleted elsewhere reads as null rather than dangling.
    QPointer<TfrmSearchCompany> window_;
    // Filled by the slot that runDialog connects to Timer1, one entry per timeout, and cleared at
    // the start of each runDialog.
    QList<Tick> ticks_;

    // Assumes the grid's model is a TaskListModel; the static_cast does not check it.
    TaskListModel& tasks() { return *static_cast<TaskListModel*>(window_->taskGrid().model()); }
    QString cell(int row, int column) { return tasks().index(row, column).data().toString(); }

    // The task points at page 1 of the simulated listing with fixed counts (200 companies, 10
    // pages) and the term 灯具. SearchID is the id NextSearchID reports as next, so a task that is
    // never stored leaves NextSearchID unchanged. An engineId of "x" is the one the table refuses
    // in aFailedInsertShowsWhyAndClosesWithNothingAdded.
    TSearchTask describe(const std::string& engineId = "0") {
        TSearchTask task;
        task.SearchID = std::to_string(NextSearchID().value());
        task.EngineID = engineId;
        task.SearchEngine = "2alibaba.cfg";
        task.SearchName = "阿里巴巴";
        task.Url = market_->listingUrl(1).toStdString();
        task.Utf8 = "0";
        task.HttpMethod = "0";
        task.TotalNum = "200";
        task.TotalPage = "10";
        task.TermName = "灯具";
        return task;
    }

    template <typename T>
    static T* child(QWidget* dialog, const char* name) {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }

    // Shows the dialog for the task with its clock 50 times faster, recording every tick;
    // `act` runs once the dialog is up. Returns the dialog's result.
    int runDialog(
        const TSearchTask& task, const std::function<void(QWidget*)>& act = [](QWidget*) {}) {
        window_ = program_->main.openSearchWindow();
        ticks_.clear();
        test::OnModal([](QWidget* widget) { return widget->objectName() == "frmTaskRunTip"; },
                      [this, act](QWidget* dialog) {
                          auto* timer = child<QTimer>(dialog, "Timer1");
                          // A 20 ms interval lets the two countdowns of five ticks each finish
                          // within a fraction of a second.
                          timer->setInterval(20);
                          // The dialog is the connection's context, so the recording slot goes
                          // away with the dialog and never fires after the window_ it reads has
                          // moved on.
                          connect(timer, &QTimer::timeout, dialog, [this, dialog] {
                              ticks_
                                  << Tick{child<QPushButton>(dialog, "bbAddTask")->text(),
                                          child<QPushButton>(dialog, "bbAutoSearch")->text(),
                                          child<QLabel>(dialog, "lblTip")->text(),
                                          child<QPushButton>(dialog, "bbAddTask")->isVisible(),
                                          child<QPushButton>(dialog, "bbAutoSearch")->isVisible(),
                                          tasks().taskCount()};
                          });
                          act(dialog);
                      });
        // ShowTaskRunTip blocks while the dialog is modal; OnModal's handler runs inside that
        // wait.
        return window_->ShowTaskRunTip(task);
    }

private slots:
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void init() {
        home_ = std::make_unique<test::TestHome>();
        market_ = std::make_unique<test::SimMarket>(QStringList{
            "--pages", "500", "--per-page", "20", "--latency-ms", "30", "--layouts", "unknown=1"});
        QVERIFY(market_->started());
        QVERIFY(OpenDatabase());
        program_ = std::make_unique<test::ProgramWindows>();
        QVERIFY(program_->show());
    }

    void cleanup() {
        program_.reset();
        market_.reset();
        home_.reset();
    }

    void laidOutAsDrawnAndCancelledInTheFirstCountdownAddsNothing() {
        const TSearchTask task = describe();
        QRect frame;
        QStringList names;
        const int result = runDialog(task, [&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("任务操作"));
            QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(dialog->size(), QSize(292, 133));
            frame = dialog->geometry();
            QCOMPARE(child<QLabel>(dialog, "lblTip")->text(),
                     QStringLiteral("正在添加任务，请稍等......"));
            QCOMPARE(child<QLabel>(dialog, "lblTip")->pos(), QPoint(40, 37));
            auto* spinner = child<CircularProgress>(dialog, "MyProgress1");
            QCOMPARE(spinner->geometry(), QRect(71, 69, 20, 20));
            QVERIFY(spinner->isSpinning());
            auto* add = child<QPushButton>(dialog, "bbAddTask");
            QCOMPARE(add->geometry(), QRect(95, 67, 121, 25));
            // The caption starts at 5 before any tick; the first tick shows 4 and the second shows
            // 3, which the test checks after the press.
            QCOMPARE(add->text(), QStringLiteral("停止任务添加(5)"));
            QVERIFY(!child<QPushButton>(dialog, "bbAutoSearch")->isVisible());
            QVERIFY(!child<QPushButton>(dialog, "bbContinueAddTask")->isVisible());
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            // Pressed right after the second tick, however busy the thread is.
            connect(child<QTimer>(dialog, "Timer1"), &QTimer::timeout, add, [this, add] {
                if (ticks_.size() == 2)
                    QTest::mouseClick(add, Qt::LeftButton);
            });
        });
        QCOMPARE(result, 0);
        // The dialog is centred on the main window.
        QCOMPARE(frame.center(), program_->main.geometry().center());
        // The names are read before any tick, so they carry the starting captions, including
        // 开始自动搜索(5) on the auto-start button that is still hidden.
        QCOMPARE(names, QStringList({"停止任务添加(5)", "开始自动搜索(5)", "继续添加任务"}));
        QCOMPARE(ticks_[1].addCaption, QStringLiteral("停止任务添加(3)"));
        QCOMPARE(tasks().taskCount(), 0);
        QCOMPARE(test::CountRows("SearchTask"), 0);
        // NextSearchID still equals the id the task was described with, so cancelling took no id.
        QCOMPARE(NextSearchID().value(), std::stoi(task.SearchID));
    }

    // Five ticks count down, the sixth stores the task, five more count down and the last
    // starts it; a second dialog counts from five again.
    void leftAloneItStoresAndThenStartsTheTask() {
        // Both rounds run on one program. In the second round the first task is already listed,
        // which is why listedTasks before the store equals round, and the new dialog counts from
        // five again.
        for (int round = 0; round < 2; ++round) {
            const TSearchTask task = describe();
            window_ = program_->main.openSearchWindow();
            window_->pages().setCurrentIndex(TfrmSearchCompany::SearchPage);
            QPoint spinnerAfterStore;
            const int result = runDialog(task, [&](QWidget* dialog) {
                connect(child<QTimer>(dialog, "Timer1"), &QTimer::timeout, dialog, [&, dialog] {
                    if (ticks_.size() == 6)
                        spinnerAfterStore = child<QWidget>(dialog, "MyProgress1")->pos();
                });
            });
            QCOMPARE(result, 1);
            // Twelve ticks in all. Ticks 0 to 4 count the add button from 4 down to 0. Tick 5
            // stores the task and shows 开始自动搜索(5). Ticks 6 to 10 count that button from 4 down to
            // 0, and tick 11 starts the task and closes the dialog with 1.
            QCOMPARE(ticks_.size(), 12);
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(ticks_[i].addCaption, QStringLiteral("停止任务添加(%1)").arg(4 - i));
                QCOMPARE(ticks_[i].listedTasks, round);
                QCOMPARE(ticks_[6 + i].autoCaption, QStringLiteral("开始自动搜索(%1)").arg(4 - i));
            }
            const Tick& stored = ticks_[5];
            QCOMPARE(stored.listedTasks, round + 1);
            QVERIFY(!stored.addVisible && stored.autoVisible);
            QCOMPARE(stored.tip, QStringLiteral("任务添加完成......"));
            QCOMPARE(stored.autoCaption, QStringLiteral("开始自动搜索(5)"));
            // Once the task is stored, the spinner has moved from its first place to (21, 95).
            QCOMPARE(spinnerAfterStore, QPoint(21, 95));

            // Storing the task switches the window from the search page set above to the task
            // page.
            QCOMPARE(window_->pages().currentIndex(), int(TfrmSearchCompany::TaskPage));
            QCOMPARE(cell(round, TaskListModel::SearchId), QString::fromStdString(task.SearchID));
            QCOMPARE(cell(round, TaskListModel::Name), QStringLiteral("灯具"));
            QCOMPARE(cell(round, TaskListModel::Total), QStringLiteral("200"));
            QCOMPARE(cell(round, TaskListModel::State), QStringLiteral("0"));
            QVERIFY(program_->runs.isAlive(std::stoi(task.SearchID)));
        }
    }

    void continueKeepsTheTaskNotRunning() {
        const int result = runDialog(describe(), [](QWidget* dialog) {
            auto* next = child<QPushButton>(dialog, "bbContinueAddTask");
            QTimer::singleShot(0, dialog, [next] {
                // The singleShot lets OnModal's handler return first. QTRY_VERIFY then processes
                // events until the continue button shows, which happens once the task is stored.
                QTRY_VERIFY(next->isVisible());
                QCOMPARE(next->y(), 67);
                QTest::mouseClick(next, Qt::LeftButton);
            });
        });
        QCOMPARE(result, 1);
        // Continue stores the task with State -1 and starts no run. The grid's current row then
        // points at the new task.
        QCOMPARE(cell(0, TaskListModel::State), QStringLiteral("-1"));
        QCOMPARE(cell(0, TaskListModel::Collected), QStringLiteral("0"));
        QCOMPARE(program_->runs.aliveCount(), 0);
        QCOMPARE(window_->taskGrid().currentIndex().row(), 0);
    }

    void anAutomaticStartOverTheLimitShowsTheMessage() {
        // RunTaskNum 1 with one task already alive makes the automatic start refused. The message
        // box is modal, so it is answered in advance, and the new task stays at row 1 with State
        // -1.
        QVERIFY(WriteOptions({{"RunTaskNum", 1}}));
        const int running = market_->addTask(500);
        window_ = program_->main.openSearchWindow();
        window_->tasks().ToggleTask(running, 0);
        QVERIFY(program_->runs.isAlive(running));

        test::SeenBox seen;
        const int result =
            runDialog(describe(), [&](QWidget*) { test::AnswerNextBox(QMessageBox::Ok, &seen); });
        QCOMPARE(result, 1);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("系统设置为1个线程，不能在启动线程了！"));
        QCOMPARE(cell(1, TaskListModel::State), QStringLiteral("-1"));
        QCOMPARE(program_->runs.aliveCount(), 1);
    }

    // A task the table refuses leaves nothing behind: the next one takes its SearchID.
    void aFailedInsertShowsWhyAndClosesWithNothingAdded() {
        const TSearchTask refused = describe("x");
        test::SeenBox seen;
        const int result =
            runDialog(refused, [&](QWidget*) { test::AnswerNextBox(QMessageBox::Ok, &seen); });
        QCOMPARE(result, 0);
        // The insert is tried at the sixth tick. Its failure shows the box and closes the dialog
        // with 0, so no later tick is recorded.
        QCOMPARE(ticks_.size(), 6);
        QVERIFY(seen.text.startsWith(QStringLiteral("添加任务失败：")));
        QCOMPARE(tasks().taskCount(), 0);
        QCOMPARE(test::CountRows("SearchTask"), 0);

        TSearchTask accepted = describe();
        // The refused task did not use up its SearchID, so the next task described gets the same
        // one.
        QCOMPARE(accepted.SearchID, refused.SearchID);
        const int next = runDialog(accepted, [](QWidget* dialog) {
            auto* next = child<QPushButton>(dialog, "bbContinueAddTask");
            QTimer::singleShot(0, dialog, [next] {
                QTRY_VERIFY(next->isVisible());
                next->click();
            });
        });
        QCOMPARE(next, 1);
        QCOMPARE(cell(0, TaskListModel::SearchId), QString::fromStdString(accepted.SearchID));
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::TaskRunTipDialogTest)
#include "task_run_tip_dialog_test.moc"
