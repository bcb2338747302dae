/*
 * Tests the single-instance guard against a real second start of the installed program. In the
 * first test this process holds the claim, and a window is wired so that activation requests
 * restore it. A separate process then starts the program with its own empty program folder, and
 * the test checks that it exits with code 0, creates nothing there, and makes the first window
 * visible and unminimised whether it was shown, minimised or hidden. The second test kills a start
 * after its socket file appears and checks that a later claim still succeeds and still receives
 * activations.
 */
#include "single_instance.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app_test_support.h"
#include "application.h"
#include "main_window.h"
#include "run/run_registry.h"
#include "run_reports.h"

namespace corpgather {
namespace {

// Starts the program as it is installed, in a program folder of its own.
void startProgram(QProcess& process, const QString& home) {
    // The system environment is copied and CORPGATHER_HOME is pointed at the given folder, so the
    // started program uses that folder rather than the test's own home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORPGATHER_HOME", home);
    process.setProcessEnvironment(environment);
    // The installed binary is started with no arguments and is not waited for here; callers use
    // waitForStarted themselves.
    process.start(test::BinDir() + "/corpgather", {});
}

}  // namespace

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests; the hidden row closes the window, and this waits for the tray
    // first.
    void initTestCase() { QVERIFY(test::WaitForTray()); }

    void secondStartRestoresTheFirstAndShowsNothing_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("hidden in the tray") << "hidden";
        QTest::newRow("minimised") << "minimised";
        QTest::newRow("shown") << "shown";
    }

    // The first instance claims before the window exists, and its activationRequested signal is
    // connected to restoreInstance; only that connection brings the window back.
    void secondStartRestoresTheFirstAndShowsNothing() {
        QFETCH(QString, state);
        test::TestHome home;
        SingleInstance first;
        QVERIFY(first.claim());
        RunReports reports;
        RunRegistry runs(reports, &reports);
        TfrmMain window(runs, reports);
        connect(&first, &SingleInstance::activationRequested, &window, &TfrmMain::restoreInstance);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Closing the window is the hidden-in-the-tray case; the shown row leaves the window as it
        // is.
        if (state == "hidden")
            window.close();
        else if (state == "minimised")
            window.showMinimized();
        // The spy is made only after the window's state is set, so it counts nothing but the
        // second start's request.
        QSignalSpy requests(&first, &SingleInstance::activationRequested);

        QTemporaryDir secondHome;
        QProcess second;
        startProgram(second, secondHome.path());
        QVERIFY(second.waitForStarted());
        // The second process must end by itself within 20 s with a normal exit and code 0; a hang
        // or crash fails here.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // It ended before its data module: nothing was made in its program folder.
        QCOMPARE(QDir(secondHome.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());

        // Exactly one activation request is expected for one second start.
        QTRY_COMPARE(requests.count(), 1);
        QTRY_VERIFY(window.isVisible() && !window.isMinimized());
    }

    void aStartThatDiedLeavesNothingInTheWay() {
        QTemporaryDir home;
        QProcess crashed;
        startProgram(crashed, home.path());
        QVERIFY(crashed.waitForStarted());
        // The socket file is the one SingleInstance uses, under the system temp folder; its
        // presence shows the crashed start had claimed.
        const QString socket = QDir::tempPath() + '/' + SingleInstance::DefaultName();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
        // QProcess::kill sends SIGKILL on Unix, so the process cannot remove its socket file on
        // the way out.
        crashed.kill();
        QVERIFY(crashed.waitForFinished());

        // The leftover file must not block the claim, and the claim must still hear a later start.
        SingleInstance first;
        QVERIFY(first.claim());
        QSignalSpy requests(&first, &SingleInstance::activationRequested);
        SingleInstance second;
        // The second claim fails because the first holds it, and it turns into one activation
        // request on the first.
        QVERIFY(!second.claim());
        QTRY_COMPARE(requests.count(), 1);
    }
};

}  // namespace corpgather

CORPGATHER_APP_TEST_MAIN(corpgather::SingleInstanceTest)
#include "single_instance_test.moc"
