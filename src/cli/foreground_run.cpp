/*
 * Runs one collection task on the run's own thread while the main thread shows progress and then
 * turns the outcome into a summary line and an exit code. The run reports to a ProgressObserver;
 * the main loop checks its atomics about every 250 ms or as soon as the end is signalled. Each
 * pass redraws a ProgressLine from the task row's page and the observer's record count. The first
 * SIGINT or SIGTERM asks the run to stop and keeps waiting for its end; a second one exits at
 * once.
 */
#include "foreground_run.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "cli_app.h"
#include "run/collection_run.h"
#include "store/failed_pages.h"
#include "store/task_store.h"

namespace corpgather::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    // _exit ends the process from inside the handler, skipping destructors and the run's own
    // shutdown.
    if (interrupted)
        _exit(kExitInterrupted);  // a second Ctrl-C does not wait
    interrupted = 1;
}

// Reports arrive on the run's thread; the progress loop reads them from here.
class ProgressObserver final : public RunObserver {
public:
    void taskRunning(int) override {}
    void collectedCountChanged(int, long long) override {}
    // Counts the records stored during this run only; the closing summary counts the database
    // instead.
    void companyStored(int, const CompanyDisplayTexts&) override { ++records; }
    void taskEnded(int, RunOutcome result) override {
        // The outcome is stored before ended is set, so the loop that sees ended also sees this
        // outcome.
        outcome = result;
        {
            // Setting ended under the mutex keeps a waiter from missing the notification between
            // its check and its sleep.
            std::lock_guard lock(mutex_);
            ended = true;
        }
        endedChanged_.notify_all();
    }

    // Waits for the end of the run, at most `timeout`; whether it ended. The end wakes the wait at
    // once, so the program ends with its run rather than at its next progress line.
    bool waitForEnd(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return endedChanged_.wait_for(lock, timeout, [this] { return ended.load(); });
    }

    std::atomic<long long> records{0};
    std::atomic<RunOutcome> outcome{RunOutcome::Stopped};
    std::atomic<bool> ended{false};

private:
    std::mutex mutex_;
    std::condition_variable endedChanged_;
};

class ProgressLine final {
public:
    explicit ProgressLine(long long totalPage) : totalPage_(totalPage), terminal_(isatty(1)) {}

    void show(long long page, long long records, double seconds, bool last) {
        // The rate is an average over the whole run: 300 records after 60 seconds shows 5.0
        // records/s, and before any time has passed it is 0.
        const double rate = seconds > 0 ? records / seconds : 0.0;
        char line[160];
        std::snprintf(line, sizeof line, "page %lld/%lld, %lld records, %.1f records/s", page,
                      totalPage_, records, rate);
        if (terminal_) {
            // Padding to 70 columns blanks what a longer previous line left behind; only the last
            // line ends with a newline.
            std::printf("\r%-70s%s", line, last ? "\n" : "");
        } else if (last || page != lastPage_ || records - lastRecords_ >= 100) {
            std::printf("%s\n", line);
        }
        lastPage_ = page;
        lastRecords_ = records;
        std::fflush(stdout);
    }

private:
    const long long totalPage_;
    const bool terminal_;
    long long lastPage_ = -1;
    long long lastRecords_ = 0;
};

// "task 0 unfinished: 30 records stored; 1 page failed (see Log.txt); run the task again to
// retry them"
void PrintUnfinished(int searchId) {
    const Result<long long> stored = CountCompanies(searchId);
    const Result<long long> failed = CountFailedPages(searchId);
    std::string line = "task " + std::to_string(searchId) + " unfinished: ";
    // A stored count that cannot be read is left out of the line rather than ending it.
    line += stored ? std::to_string(*stored) + " records stored; " : std::string();
    if (failed) {
        // One failed page reads "1 page", and any other count reads "pages".
        line += std::to_string(*failed) + (*failed == 1 ? " page" : " pages") +
                " failed (see Log.txt); run the task again to retry them";
    } else {
        line += "pages failed (see Log.txt; they cannot be counted: " + failed.error() +
                "); run the task again to retry them";
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace

int RunInForeground(int searchId) {
    const Result<std::optional<TaskRow>> before = ReadTask(searchId);
    // A task that cannot be read, is missing or has no last page shows a total of 0.
    ProgressLine progress(before && *before ? (*before)->totalPage.value_or(0) : 0);
    ProgressObserver observer;
    TThreadData run(searchId, observer);

    // The handlers go in before start, so an interrupt during the claim is kept; a refused claim
    // restores the defaults and exits with kExitBusy.
    interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (const Result<void> claimed = run.start(); !claimed) {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        return Fail(kExitBusy, QString::fromStdString(claimed.error()));
    }

    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // The progress line is a display: a read that fails shows page 0 until the next one.
    auto page = [&] {
        const Result<std::optional<TaskRow>> now = ReadTask(searchId);
        return now && *now ? (*now)->page : 0;
    };
    bool stopping = false;
    while (!observer.ended) {
        // stop is called once, on the first interrupt; the loop keeps drawing until the run
        // reports its end.
        if (interrupted && !stopping) {
            stopping = true;
            run.stop();
        }
        progress.show(page(), observer.records, elapsed(), false);
        observer.waitForEnd(std::chrono::milliseconds(250));
    }
    // wait lets the run's thread finish before the final line and the summary read the database.
    run.wait();
    progress.show(page(), observer.records, elapsed(), true);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);

    switch (observer.outcome.load()) {
        case RunOutcome::Finished:
            if (const Result<long long> stored = CountCompanies(searchId); stored) {
                std::printf("task %d finished: %lld records stored\n", searchId, *stored);
            } else {
                std::printf("task %d finished; the stored records cannot be counted: %s\n",
                            searchId, stored.error().c_str());
            }
            return kExitOk;
        case RunOutcome::Incomplete:
            PrintUnfinished(searchId);
            return kExitUnfinished;
        case RunOutcome::Stopped:
            std::printf("task %d stopped; run it again to continue\n", searchId);
            return kExitInterrupted;
        // Failed falls out of the switch to kExitFailed.
        case RunOutcome::Failed:
            break;
    }
    return Fail(kExitFailed, QString("task %1 ended early; see Log.txt").arg(searchId));
}

}  // namespace corpgather::cli
