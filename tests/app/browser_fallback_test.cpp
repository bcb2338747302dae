// Where Qt WebEngine cannot run, the program still starts and shows, in place of each browser,
// why there is no page. The test hides the browsers' helper process before the program starts.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "browser_pane.h"
#include "main_window.h"
#include "page_test_support.h"
#include "program.h"
#include "search_browser.h"
#include "web_engine_setup.h"

namespace corpgather {

// Runs in a process whose main points Qt WebEngine's helper path nowhere, so every browser falls
// back to a message.
class BrowserFallbackTest final : public QObject {
    Q_OBJECT

private slots:
    // Fails the run early when the test display offers no tray host.
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void eachBrowserShowsWhyItCannotRun() {
        // The reason names the helper process that the engine could not find.
        QVERIFY(!WebEngineAvailability().usable);
        QVERIFY(WebEngineAvailability().reason.contains("QtWebEngineProcess"));
        for (const QString& name : {QStringLiteral("wbMain"), QStringLiteral("wbCompanyList")}) {
            BrowserPane pane(name);
            pane.show();
            QVERIFY(!pane.view());
            QVERIFY(pane.message().contains("QtWebEngineProcess"));
            auto* label = pane.findChild<QLabel*>(name + "Message");
            QVERIFY(label && label->isVisible());
            // The label carries the message as its accessible name as well as its text.
            QCOMPARE(label->accessibleName(), pane.message());
            // Opening a page in a pane without a view keeps the message in place.
            pane.open(QUrl("about:blank"));
            QVERIFY(pane.message().contains("QtWebEngineProcess"));
        }
    }

    void theSearchBrowsersCallsFailWithAReason() {
        test::TestHome home;
        SearchBrowser browser;
        browser.show();
        QVERIFY(!browser.view());
        browser.openSitePage("ali.html");
        // A script call without a view fails, and its text names the function called.
        const ScriptAnswer answer = test::CallAndWait(browser, "CanSearch");
        QVERIFY(!answer.ok);
        QVERIFY2(answer.text.contains("CanSearch"), qPrintable(answer.text));
    }

    // Each browser of the search window says why it shows nothing; 开始搜索 says why it cannot
    // build a task and can be pressed again.
    void theProgramStillStarts() {
        test::TestHome home;
        Program program;
        program.mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
        // Only the search window is open at start.
        QCOMPARE(program.mainWindow().mdiArea().subWindowList().size(), 1);
        QWidget* window = program.mainWindow().mdiArea().subWindowList().first()->widget();
        for (const char* name : {"wbSearchPane", "wbMainPane", "wbCompanyListPane"}) {
            auto* pane = window->findChild<BrowserPane*>(name);
            QVERIFY2(pane && !pane->view(), name);
            QVERIFY(pane->message().contains("QtWebEngineProcess"));
        }

        test::SeenBox box;
        // Set up before the click, because the error box opens from inside it.
        test::AnswerNextBox(QMessageBox::Ok, &box);
        auto* start = window->findChild<QPushButton*>("bbSearch");
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY(box.seen);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains("CanSearch"), qPrintable(box.text));
        // The failed start leaves the button enabled.
        QVERIFY(start->isEnabled());
    }
};

}  // namespace corpgather

int main(int argc, char** argv) {
    // Set before the application object is built, because the engine reads it when it starts.
    qputenv("QTWEBENGINE_PROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    corpgather::Application app(argc, argv);
    corpgather::BrowserFallbackTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "browser_fallback_test.moc"
