/*
 * Runs a self-contained demonstration. It starts the marketplace simulator as a child process,
 * reads its port, points the settings' hosts at it, adds a task for its listing and runs that task
 * in the foreground. Then it prints sample records and where the database, log and settings are.
 * Without a named program folder, everything goes into a fresh temporary folder. The simulator
 * must be running before AddTask, because the task carries no page counts and AddTask fetches them
 * from the first result page.
 */
#include "demo_command.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>

#include "base/app_paths.h"
#include "cli_app.h"
#include "foreground_run.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "task_commands.h"

namespace corpgather::cli {
namespace {

// The simulator's port, from the first line it prints; 0 when it did not start.
int startSimulator(QProcess& simulator, const QStringList& arguments) {
    // The simulator is looked for beside this program's own executable.
    const QString program = QCoreApplication::applicationDirPath() + "/marketplace-sim";
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The simulator ends with the demo, however the demo ends.
    simulator.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    simulator.start(program, arguments);
    if (!simulator.waitForStarted(5000))
        return 0;
    // Each wait allows five seconds for more output; a partial line keeps waiting, while silence
    // or an early exit gives 0.
    while (!simulator.canReadLine()) {
        if (!simulator.waitForReadyRead(5000))
            return 0;
    }
    // toInt gives 0 for text that is no number, which the caller treats as a failed start.
    return simulator.readLine().trimmed().toInt();
}

std::string scratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corpgather-demo-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder; an empty string reports
    // failure.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void printSample(int searchId) {
    Query query;
    const std::string statement =
        "SELECT \"会员帐号\", \"公司名称\", \"源网址\" FROM Company WHERE SearchID=" +
        std::to_string(searchId) + " ORDER BY ID LIMIT 5";
    // When the query cannot be opened, no sample is printed and the exit code still comes from the
    // run.
    if (!OpenSQL(query, statement))
        return;
    std::printf("first records:\n");
    for (; !query.eof(); query.next())
        std::printf("  %-12s %s  %s\n", query.text(0).c_str(), query.text(1).c_str(),
                    query.text(2).c_str());
}

}  // namespace

int DemoCommand(const QStringList& arguments, bool homeGiven) {
    QCommandLineParser parser;
    const QCommandLineOption pages("pages", "Result pages.", "N", "5");
    const QCommandLineOption perPage("per-page", "Entries per page.", "N", "20");
    const QCommandLineOption latency("latency-ms", "Simulated latency per response.", "MS", "0");
    const QCommandLineOption seed("seed", "Simulator seed.", "N", "1");
    parser.addOptions({pages, perPage, latency, seed});
    if (!parser.parse(QStringList{"demo"} + arguments))
        return Fail(kExitBadInput, parser.errorText());

    // Unless a program folder was named, the demo never touches a real one.
    if (!homeGiven) {
        const std::string folder = scratchFolder();
        if (folder.empty())
            return Fail(kExitFailed, "cannot create a scratch folder");
        SetAppPathOverride(folder);
    }
    std::printf("program folder: %s\n", GetAppPath().c_str());

    QProcess simulator;
    // No port is fixed here; it is read back from the simulator's first line.
    const int port = startSimulator(
        simulator, {"--port", "0", "--seed", parser.value(seed), "--pages", parser.value(pages),
                    "--per-page", parser.value(perPage), "--latency-ms", parser.value(latency)});
    if (port <= 0)
        return Fail(kExitFailed, "the marketplace simulator did not start");
    std::printf("simulated marketplace on 127.0.0.1:%d\n", port);

    const std::string suffix = ":" + std::to_string(port);
    // Each of the four host entries gets the simulator's port suffix.
    if (const auto written =
            WriteHosts({"127.0.0.1" + suffix, ".shop.localhost" + suffix,
                        "company.localhost" + suffix, "member.localhost" + suffix});
        !written) {
        return Fail(kExitFailed,
                    QString::fromStdString("cannot write the settings: " + written.error()));
    }
    if (!OpenDatabaseOrReport())
        return kExitDatabase;

    NewTask task;
    task.url = "http://127.0.0.1" + suffix +
               "/company/company_search.htm?keywords=%C4%A3%BE%DF&beginPage=1&n=y";
    task.termName = "模具";
    int searchId = 0;
    // Neither count is set, so AddTask reads them from the simulator's first result page.
    if (const int code = AddTask(task, &searchId); code != kExitOk)
        return code;
    std::printf("task %d created\n", searchId);

    // The simulator is stopped only after the run ends, whatever its outcome; the sample then
    // reads the database alone, and the run's code is what the demo returns.
    const int code = RunInForeground(searchId);
    simulator.terminate();
    simulator.waitForFinished(5000);

    printSample(searchId);
    std::printf("database: %s\nlog:      %sLog.txt\nsettings: %s\n", DatabasePath().c_str(),
                GetAppPath().c_str(), GetIniFileName().c_str());
    return code;
}

}  // namespace corpgather::cli
