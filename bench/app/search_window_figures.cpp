// Figures of the search window, measured on the real window on an X display
// (bench/app/search_window_figures.sh starts one):
//   runs     five tasks running at once against the simulator at 0 ms latency: records per
//            second shown in the company list, and the longest stall of the user-interface
//            thread meanwhile, seen by a probe timer that should fire every 5 ms;
//   display  Display 50,000: the time of each append to the company list, first rows against
//            the last ones, and the process's memory with the list full;
//   tasks    1,000 tasks: from opening the window to its task list painted with every row.
//
//   search_window_figures [runs|display|tasks] [--pages N]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "application.h"
#include "company_grid.h"
#include "company_list_model.h"
#include "main_window.h"
#include "program_windows.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "search_company_window.h"
#include "store/database.h"
#include "store/settings.h"
#include "store/task_store.h"
#include "task_control.h"
#include "task_grid.h"

using namespace corpgather;

namespace {

constexpr int kProbeMs = 5;

// VmRSS and VmHWM of this process, in MiB.
std::pair<double, double> memoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0, hwm = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0)
            hwm = std::stod(line.substr(6)) / 1024;
    }
    return {rss, hwm};
}

// The thread's CPU time, how often the system took a core from it while it could run, and how
// often it gave up its core to wait (for a lock, the X server, the next event).
struct ThreadUsage {
    qint64 cpuNs = 0;
    long preempted = 0;
    long waited = 0;
};

ThreadUsage threadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return {now.tv_sec * 1'000'000'000LL + now.tv_nsec, usage.ru_nivcsw, usage.ru_nvcsw};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The program as it runs: the runs' reports, the registry, the main window.
struct Program : test::ProgramWindows {
    Program() {
        if (!show())
            std::fprintf(stderr, "the main window was not shown\n");
    }
    TfrmSearchCompany* open() {
        TfrmSearchCompany* window = main.openSearchWindow();
        window->pages().setCurrentIndex(TfrmSearchCompany::TaskPage);
        return window;
    }
};

int runs(int pages) {
    test::SimMarket market({"--pages", QString::number(pages), "--latency-ms", "0"});
    if (!market.started() || !WriteOptions({{"IntervalData", 1000000}, {"RunTaskNum", 5}}))
        return 1;
    for (int i = 0; i < 5; ++i)
        market.addTask(pages);
    Program program;
    // Around the company list's handling of each record: connected before the window opens and
    // after, so that the list's own handler runs between the two.
    QElapsedTimer handling;
    qint64 longestHandling = 0;
    QObject::connect(&program.reports, &RunReports::stored, [&] { handling.start(); });
    TfrmSearchCompany* window = program.open();

    long long shown = 0;
    int ended = 0;
    QObject::connect(&program.reports, &RunReports::stored, [&] {
        ++shown;
        longestHandling = std::max(longestHandling, handling.nsecsElapsed());
    });
    QObject::connect(&program.reports, &RunReports::ended, [&] { ++ended; });

    // The probe: a timer that should fire every kProbeMs; the longest gap beyond that is the
    // longest time the thread did not get to it. The thread's own CPU time in that gap, and how
    // often a core was taken from it, tell work on the thread from waiting (for a lock, or for
    // a core on a loaded machine).
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    ThreadUsage lastUsage = threadUsage(), worstUsage;
    int over50 = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMs);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const ThreadUsage usage = threadUsage();
        if (now - last > worst) {
            worst = now - last;
            worstUsage = {usage.cpuNs - lastUsage.cpuNs, usage.preempted - lastUsage.preempted,
                          usage.waited - lastUsage.waited};
        }
        over50 += now - last > 50'000'000;
        last = now;
        lastUsage = usage;
    });

    clock.start();
    probe.start();
    for (int row = 0; row < 5; ++row)
        window->tasks().ToggleTask(row, row);
    while (ended < 5)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = clock.nsecsElapsed() / 1e9;
    probe.stop();
    std::printf(
        "runs: 5 tasks x %d pages at 0 ms: %lld records shown in %.2f s = %.0f records/s; "
        "longest stall of the user-interface thread %.1f ms, in which it ran %.1f ms, lost its "
        "core %ld times and waited %ld times; %d gaps over 50 ms (probe every %d ms); longest "
        "handling of one record by the company list %.1f ms\n",
        pages, shown, seconds, shown / seconds, worst / 1e6 - kProbeMs, worstUsage.cpuNs / 1e6,
        worstUsage.preempted, worstUsage.waited, over50, kProbeMs, longestHandling / 1e6);
    return 0;
}

QStringList record(int i) {
    const QString n = QString::number(i);
    return {QStringLiteral("上海鑫锦机械设备有限公司") + n,
            QStringLiteral("陈敏"),
            QStringLiteral("销售经理"),
            QStringLiteral("86 021 6235") + n,
            QStringLiteral("1355478") + n,
            QStringLiteral("86 021 8821") + n,
            QStringLiteral("上海市浦东新区张江路") + n + QStringLiteral("号"),
            QStringLiteral("200120"),
            QStringLiteral("sales") + n + QStringLiteral("@example.com"),
            QStringLiteral("http://www.example") + n + QStringLiteral(".com"),
            QStringLiteral("机械设备、五金工具"),
            QStringLiteral("有限责任公司"),
            QStringLiteral("500万人民币"),
            QStringLiteral("51-100人"),
            QStringLiteral("2003-05-12"),
            QStringLiteral("王建国"),
            n};
}

int display() {
    constexpr int kRows = 50000;
    if (!WriteOptions({{"Display", kRows}}))
        return 1;
    Program program;
    TfrmSearchCompany* window = program.open();
    CompanyGrid& grid = window->companyGrid();
    const auto before = memoryMiB();
    std::vector<double> micros;
    micros.reserve(kRows);
    QElapsedTimer clock;
    for (int i = 1; i <= kRows; ++i) {
        const QStringList texts = record(i);
        clock.start();
        grid.ShowCompanyRecord(0, texts);
        micros.push_back(clock.nsecsElapsed() / 1e3);
        // The list is painted as it would be between reports.
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    QTest::qWait(200);
    const auto full = memoryMiB();
    const std::vector<double> first(micros.begin(), micros.begin() + 100);
    const std::vector<double> last(micros.end() - 100, micros.end());
    std::printf(
        "display: %d rows shown; append of row 1: %.1f us, row %d: %.1f us; median of "
        "rows 1-100: %.1f us, rows %d-%d: %.1f us\n",
        grid.companies()->shownCount(), micros.front(), kRows, micros.back(), median(first),
        kRows - 99, kRows, median(last));
    std::printf(
        "display: memory of the process before %.1f MiB, with the list full %.1f MiB "
        "(peak %.1f MiB)\n",
        before.first, full.first, full.second);
    return 0;
}

int tasks() {
    constexpr int kTasks = 1000;
    for (int i = 0; i < kTasks; ++i) {
        if (!AddTask({std::to_string(i), "0", "2alibaba.cfg", "阿里巴巴",
                      "http://127.0.0.1:1/list?beginPage=1&", "0", "0", "2000", "100",
                      "任务" + std::to_string(i)}))
            return 1;
    }
    Program program;
    std::vector<double> millis;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer clock;
        clock.start();
        TfrmSearchCompany* window = program.open();
        // Painted with its rows: the task list as the user sees it.
        TaskGrid& grid = window->taskGrid();
        if (!QTest::qWaitFor([&] { return grid.viewport()->isVisible(); }))
            return 1;
        grid.viewport()->repaint();
        const double opened = clock.nsecsElapsed() / 1e6;
        if (grid.model()->rowCount() != kTasks + 1)
            return 1;
        millis.push_back(opened);
        delete program.main.mdiArea().subWindowList().first();
        QCoreApplication::processEvents();
    }
    std::sort(millis.begin(), millis.end());
    std::printf(
        "tasks: %d tasks, opening the window to its list painted: median %.1f ms, "
        "min %.1f ms, max %.1f ms (%zu openings)\n",
        kTasks, median(millis), millis.front(), millis.back(), millis.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString figure = arguments.value(1, QStringLiteral("runs"));
    const int pagesAt = arguments.indexOf(QStringLiteral("--pages"));
    const int pages = pagesAt > 0 ? arguments.value(pagesAt + 1).toInt() : 100;
    test::TestHome home;
    if (!OpenDatabase())
        return 1;
    if (figure == QStringLiteral("runs"))
        return runs(pages);
    if (figure == QStringLiteral("display"))
        return display();
    if (figure == QStringLiteral("tasks"))
        return tasks();
    std::fprintf(stderr, "usage: search_window_figures [runs|display|tasks] [--pages N]\n");
    return 2;
}
