#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include "support/run_fixture.h"
#include "support/watchdog.h"

namespace corpgather::test {
namespace {

using namespace std::chrono_literals;

// Rounds of the start/pause/resume/stop test: a quicker count by default, the full soak from
// scripts/soak.sh (CORPGATHER_SHUTDOWN_ROUNDS). A round takes a few milliseconds once the
// process has derived the database key.
int shutdownRounds() {
    const char* rounds = std::getenv("CORPGATHER_SHUTDOWN_ROUNDS");
    return rounds ? std::atoi(rounds) : 1000;
}

// A step that takes longer than this is taken for a deadlock.
constexpr auto kStepLimit = 60s;

class RunShutdownTest : public ::testing::Test {
protected:
    RunShutdownTest()
        : market_({"--pages", "50", "--per-page", "20", "--layouts", "detail=1,unknown=1"}) {
        // The task's first listing page never comes: its fetch stays in flight until aborted.
        HttpGet(market_.sim().baseUrl() + "/__sim/fault?kind=hang&match=beginPage=1%26");
        id_ = market_.addTask(market_.listingUrl(1), 50);
    }

    // How many marketplace pages the simulator has been asked for.
    long long requestsSeen() {
        const HttpResult stats = stats_.get(market_.sim().baseUrl() + "/__sim/stats");
        return QJsonDocument::fromJson(QByteArray::fromStdString(stats.body))
            .object()["requests"]
            .toInteger(-1);
    }

    SimulatedMarket market_;
    HttpSession stats_;
    int id_ = 0;
};

// The owner destroys the run from the delivery thread while the run waits for that thread
// to take a report: the wait is given up and nothing deadlocks.
TEST_F(RunShutdownTest, DestroyingFromABusyDeliveryThreadDoesNotDeadlock) {
    QObject context;  // lives on this thread, which processes no events here
    RecordingObserver observer;
    auto run = std::make_unique<TThreadData>(id_, observer, &context);
    ASSERT_TRUE(run->start());
    std::this_thread::sleep_for(100ms);
    Watchdog watchdog(kStepLimit);
    watchdog.progress("destroying a run that waits for its delivery thread");
    run.reset();
    EXPECT_TRUE(observer.events().empty());
}

// Start, pause, resume and stop over and over, each stop coming while the run's listing fetch
// hangs in the simulator, with reports delivered to an event loop on another thread. Every run
// must end stopped; a step that never ends aborts the test through the watchdog.
TEST_F(RunShutdownTest, StopsWhileTheFetchHangsNeverDeadlock) {
    QThread deliveryThread;
    deliveryThread.start();
    QObject context;
    context.moveToThread(&deliveryThread);
    RecordingObserver observer;
    const int rounds = shutdownRounds();
    {
        Watchdog watchdog(kStepLimit);
        for (int round = 0; round < rounds; ++round) {
            const std::string at =
                "round " + std::to_string(round + 1) + " of " + std::to_string(rounds) + ": ";
            watchdog.progress(at + "starting");
            const long long before = requestsSeen();
            TThreadData run(id_, observer, &context);
            ASSERT_TRUE(run.start());
            watchdog.progress(at + "waiting for the listing fetch to reach the simulator");
            while (requestsSeen() == before)
                std::this_thread::sleep_for(200us);
            if (round % 2)
                run.pause();
            if (round % 4 == 1)
                run.resume();
            watchdog.progress(at + "stopping with the fetch in flight");
            run.stop();
            run.wait();
            ASSERT_FALSE(run.isAlive());
        }
        watchdog.progress("taking the last reports");
        QMetaObject::invokeMethod(
            &context, [&] { context.moveToThread(QCoreApplication::instance()->thread()); },
            Qt::BlockingQueuedConnection);
    }
    deliveryThread.quit();
    deliveryThread.wait();

    long long stopped = 0;
    for (const RecordingObserver::Event& event : observer.events()) {
        EXPECT_NE(event.kind, RecordingObserver::Event::Stored);
        if (event.kind == RecordingObserver::Event::Ended) {
            EXPECT_EQ(event.outcome, RunOutcome::Stopped);
            ++stopped;
        }
    }
    EXPECT_EQ(stopped, rounds);
}

}  // namespace
}  // namespace corpgather::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
