/*
 * Tests the main MDI frame when a tray exists: its caption, size, menu and status bar, the tray
 * icon and its one-entry menu, and hiding into the tray. It also covers reuse of a single search
 * child window, MsgBox's return codes, and the error box shown when an exception escapes an event
 * handler. init builds a fresh TestHome and ProgramWindows and shows them; cleanup releases them
 * in reverse order. initTestCase first waits for the tray, since several tests depend on it.
 */
#include "main_window.h"

#include <stdexcept>

#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "application.h"
#include "child_forms.h"
#include "message_box.h"
#include "program_windows.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "search_company_window.h"
#include "tray_icon.h"

namespace corpgather {
namespace {

// An MDI child of another class, which the search window's lookup must pass over.
class OtherChild final : public QWidget {
    Q_OBJECT
};

}  // namespace

class MainWindowTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::ProgramWindows> program_;

    // Looks up an action by object name anywhere under the main window; it gives null if the name
    // is missing.
    QAction* action(const char* name) { return program_->main.findChild<QAction*>(name); }
    // Keeps only the sub-windows whose widget is a TfrmSearchCompany, in subWindowList order, so
    // other MDI children are ignored.
    QList<QMdiSubWindow*> searchFrames() {
        QList<QMdiSubWindow*> frames;
        for (QMdiSubWindow* frame : program_->main.mdiArea().subWindowList())
            if (qobject_cast<TfrmSearchCompany*>(frame->widget()))
                frames.append(frame);
        return frames;
    }

private slots:
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void init() {
        home_ = std::make_unique<test::TestHome>();
        program_ = std::make_unique<test::ProgramWindows>();
        QVERIFY(program_->show());
    }

    void cleanup() {
        program_.reset();
        home_.reset();
    }

    void frameHasItsCaptionSizeAndMenu() {
        QCOMPARE(program_->main.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(program_->main.windowTitle(), QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        QCOMPARE(program_->main.size(), QSize(900, 646));
        QVERIFY(program_->main.findChild<QMdiArea*>());

        // Each entry is flattened to "menu/entry/objectName", with a separator written as "-". One
        // list comparison then checks order, text, separators and object names together.
        QStringList entries;
        auto* bar = program_->main.findChild<QMenuBar*>("mm1");
        QVERIFY(bar);
        for (QAction* menu : bar->actions()) {
            for (QAction* entry : menu->menu()->actions()) {
                entries << menu->text() + '/' +
                               (entry->isSeparator() ? QStringLiteral("-") : entry->text()) + '/' +
                               entry->objectName();
            }
        }
        const QStringList expected = {
            "功能/名录搜索/N2",    "功能/退出/N8",        "工具/系统选项/N10", "工具/-/N11",
            "工具/数据库清空/N12", "工具/数据库压缩/N13", "帮助/关于我们/N24"};
        QCOMPARE(entries, expected);
    }

    void statusBarShowsTheVersionLine() {
        auto* bar = program_->main.findChild<QStatusBar*>("stat1");
        QVERIFY(bar);
        // Exactly two labels are expected: an empty first panel 145 wide, and a second of at least
        // 145 holding the version and today's date.
        const auto panels = bar->findChildren<QLabel*>();
        QCOMPARE(panels.size(), 2);
        QCOMPARE(panels[0]->text(), QString());
        QCOMPARE(panels[0]->width(), 145);
        QVERIFY(panels[1]->width() >= 145);
        QCOMPARE(panels[1]->text(),
                 QStringLiteral("主程序版本：1.0.0.6    更新日期：") + test::Today());
    }

    void trayIconHasHintAndTheOneEntryMenu() {
        QSystemTrayIcon& icon = program_->main.trayIcon().icon();
        QVERIFY(icon.isVisible());
        QVERIFY(!icon.icon().isNull());
        QCOMPARE(icon.toolTip(), QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        const auto entries = icon.contextMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->text(), QStringLiteral("退出"));
        QCOMPARE(entries[0]->objectName(), QStringLiteral("N26"));
    }

    // The close box and the exit entry of the first menu must behave the same.
    void closingHidesIntoTheTrayAndTheTrayBringsItBack_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("退出 of 功能") << true;
    }

    void closingHidesIntoTheTrayAndTheTrayBringsItBack() {
        QFETCH(bool, fromMenu);
        QSignalSpy ended(&program_->main, &TfrmMain::endRequested);
        if (fromMenu)
            action("N8")->trigger();
        else
            program_->main.close();
        // Either path hides the window into the visible tray without emitting endRequested.
        QVERIFY(!program_->main.isVisible());
        QVERIFY(program_->main.trayIcon().icon().isVisible());

        QSystemTrayIcon& icon = program_->main.trayIcon().icon();
        // The activation signal is emitted directly. A single Trigger leaves the window hidden,
        // while each DoubleClick toggles its visibility: the first shows it and the second hides
        // it again.
        emit icon.activated(QSystemTrayIcon::Trigger);
        QVERIFY(!program_->main.isVisible());
        emit icon.activated(QSystemTrayIcon::DoubleClick);
        QTRY_VERIFY(program_->main.isVisible());
        emit icon.activated(QSystemTrayIcon::DoubleClick);
        QTRY_VERIFY(!program_->main.isVisible());
        QCOMPARE(ended.count(), 0);

        // Only the tray menu's exit action ends the program, emitting endRequested exactly once.
        program_->main.trayIcon().exitAction().trigger();
        QCOMPARE(ended.count(), 1);
    }

    void searchEntryActivatesTheOpenWindow() {
        // A non-search child is added first, so the lookup behind N2 has to pass over it. The
        // sub-window and the widget it holds belong to the MDI area from here on.
        auto* other = new OtherChild;
        program_->main.mdiArea().addSubWindow(other)->show();
        action("N2")->trigger();
        QCOMPARE(searchFrames().size(), 1);
        QMdiSubWindow* frame = searchFrames().first();
        QCOMPARE(frame->widget()->objectName(), QStringLiteral("frmSearchCompany"));
        QCOMPARE(frame->windowTitle(), QStringLiteral("企业名录搜索"));

        // The search frame is minimised and the first sub-window, the OtherChild, is activated. N2
        // must then restore and activate the existing frame instead of opening a second one.
        frame->showMinimized();
        program_->main.mdiArea().setActiveSubWindow(
            program_->main.mdiArea().subWindowList().first());
        action("N2")->trigger();
        QCOMPARE(searchFrames(), QList<QMdiSubWindow*>{frame});
        QVERIFY(!frame->isMinimized());
        QCOMPARE(program_->main.mdiArea().activeSubWindow(), frame);

        // Once closed, the frame drops out of the list. This is polled because that may happen
        // after close returns. N2 then creates a new frame.
        frame->close();
        QTRY_VERIFY(searchFrames().isEmpty());
        action("N2")->trigger();
        QCOMPARE(searchFrames().size(), 1);
        QVERIFY(searchFrames().first() != frame);
    }

    // A buttons value of 1 asks for OK and Cancel; 0 gives OK alone. NoButton stands for Escape.
    // With OK alone, Escape still yields 1; with Cancel present, Escape yields 2, the same as
    // Cancel.
    void messageBoxAnswers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("OK alone, OK") << 0 << QMessageBox::Ok << 1;
        QTest::newRow("OK alone, Escape") << 0 << QMessageBox::NoButton << 1;
        QTest::newRow("OK and Cancel, OK") << 1 << QMessageBox::Ok << 1;
        QTest::newRow("OK and Cancel, Cancel") << 1 << QMessageBox::Cancel << 2;
        QTest::newRow("OK and Cancel, Escape") << 1 << QMessageBox::NoButton << 2;
    }

    void messageBoxAnswers() {
        QFETCH(int, buttons);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(int, result);
        test::SeenBox seen;
        // The next box is answered with the given button, and its text, caption, icon and buttons
        // are recorded in seen.
        test::AnswerNextBox(press, &seen);
        QCOMPARE(MsgBox("是否继续？", "提示", buttons), result);
        QCOMPARE(seen.text, QStringLiteral("是否继续？"));
        QCOMPARE(seen.caption, QStringLiteral("提示"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, buttons == 1 ? QMessageBox::Ok | QMessageBox::Cancel
                                            : QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The exception is thrown from a zero-delay timer slot on the main window, so it escapes from
    // event-loop dispatch rather than from this test's own call. The expected result is a critical
    // box with the exception's text and the program caption, after which the program keeps
    // working.
    void failureEscapingAHandlerShowsTheErrorBox() {
        test::SeenBox seen;
        test::AnswerNextBox(QMessageBox::Ok, &seen);
        QTimer::singleShot(0, &program_->main, [] { throw std::runtime_error("磁盘已满"); });
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("磁盘已满"));
        QCOMPARE(seen.caption, QStringLiteral("拓铭企业名录搜索软件(阿里免费)"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // The program goes on.
        action("N2")->trigger();
        QCOMPARE(searchFrames().size(), 1);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::MainWindowTest)
#include "main_window_test.moc"
