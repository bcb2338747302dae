// Memory of the program with the search page in its browser, against the simulator: the
// program's own process (VmRSS, as /proc reports it) and, beside it, the browser's helper
// processes (Chromium's zygote and page processes), whose resident sizes count shared pages
// once per process and whose proportional sizes (Pss) do not. Measured on the program's real
// windows three times: before the program's windows exist, with the search window's three
// pages loaded (ali.html in the search browser), and with a search's listing shown in it.
//   bench/app/search_page_memory.sh [BUILD-DIR]
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QWebEngineView>

#include "app_test_support.h"
#include "application.h"
#include "page_test_support.h"
#include "program.h"
#include "search_browser.h"
#include "search_company_window.h"

namespace {

// A field of /proc/PID/status or smaps_rollup, in KiB.
long long procKiB(qint64 pid, const char* file, const QByteArray& field) {
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(file)));
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : proc.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name may hold blanks; the fields after it are plain.
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

QList<qint64> descendantsOf(qint64 root) {
    QList<qint64> found{root};
    bool grew = true;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    while (grew) {
        grew = false;
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && !found.contains(pid) && found.contains(parentOf(pid))) {
                found.append(pid);
                grew = true;
            }
        }
    }
    found.removeFirst();
    return found;
}

void report(const char* stage) {
    const qint64 self = QCoreApplication::applicationPid();
    long long helpersRss = 0;
    long long helpersPss = 0;
    int helpers = 0;
    for (qint64 pid : descendantsOf(self)) {
        QFile command(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!command.open(QIODevice::ReadOnly) || !command.readAll().startsWith("QtWebEngine"))
            continue;
        ++helpers;
        helpersRss += procKiB(pid, "status", "VmRSS");
        helpersPss += procKiB(pid, "smaps_rollup", "Pss");
    }
    QTextStream(stdout) << QStringLiteral(
                               "%1: program VmRSS %2 MiB (Pss %3 MiB); %4 browser processes "
                               "VmRSS %5 MiB (Pss %6 MiB); all Pss %7 MiB\n")
                               .arg(QLatin1String(stage))
                               .arg(procKiB(self, "status", "VmRSS") / 1024.0, 0, 'f', 1)
                               .arg(procKiB(self, "smaps_rollup", "Pss") / 1024.0, 0, 'f', 1)
                               .arg(helpers)
                               .arg(helpersRss / 1024.0, 0, 'f', 1)
                               .arg(helpersPss / 1024.0, 0, 'f', 1)
                               .arg((procKiB(self, "smaps_rollup", "Pss") + helpersPss) / 1024.0, 0,
                                    'f', 1);
}

}  // namespace

int main(int argc, char** argv) {
    corpgather::Application app(argc, argv);
    corpgather::test::TestHome home;
    corpgather::test::SimMarket market({"--seed", "5", "--pages", "50", "--per-page", "20"});
    if (!market.started())
        return 1;
    report("before the program's windows");
    corpgather::Program program;
    corpgather::TfrmSearchCompany* window = corpgather::test::ShownSearchWindow(program);
    if (!window)
        return 1;
    QTest::qWait(2000);
    report("search window, its pages loaded");
    // Filled in by script: the accessibility tree the tests click through would cost memory of
    // its own.
    corpgather::SearchBrowser& browser = window->searchBrowser();
    corpgather::test::RunScript(browser.view()->page(),
                                QStringLiteral("document.getElementById('keywords').value = '有限';"
                                               "document.getElementById('searchButton').click();"));
    if (!corpgather::test::WaitWithEvents(
            [&] { return corpgather::test::CallAndWait(browser, "CanSearch").text == u"1"; }))
        return 1;
    QTest::qWait(3000);
    report("listing shown");
    return 0;
}
