#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include "run/run_registry.h"
#include "support/run_fixture.h"

namespace corpgather::test {
namespace {

// Delivers the reports queued for this thread until the predicate holds or the time is up.
bool deliverUntil(const std::function<bool()>& predicate,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void deliverFor(std::chrono::milliseconds duration) {
    deliverUntil([] { return false; }, duration);
}

size_t endsOf(const RecordingObserver& observer) {
    size_t ends = 0;
    for (const auto& event : observer.events())
        ends += event.kind == RecordingObserver::Event::Ended;
    return ends;
}

// Reports are queued to this thread, as the desktop program's runs report to its window.
class RunDeliveryTest : public ::testing::Test {
protected:
    RunDeliveryTest() : market_({"--pages", "50", "--layouts", "unknown=1", "--latency-ms", "5"}) {}

    SimulatedMarket market_;
    QObject context_;
};

// A run that is retired while a report of it waits in the queue: that report never arrives,
// and the end is reported once, before the call returns.
TEST_F(RunDeliveryTest, ARetiredRunsQueuedReportsAreDropped) {
    const std::function<void(RunRegistry&, int)> retirements[] = {
        [](RunRegistry& runs, int) { runs.stopAll(); },
        [](RunRegistry& runs, int id) { runs.retire(id); },
    };
    for (const auto& retire : retirements) {
        RecordingObserver observer;
        RunRegistry runs(observer, &context_);
        const int id = market_.addTask(market_.listingUrl(1), 50);
        ASSERT_TRUE(runs.start(id));
        ASSERT_TRUE(deliverUntil([&] { return observer.storedCount() >= 3; }));
        // Undelivered, the run's next report waits in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        retire(runs, id);
        const auto seen = observer.events();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().kind, RecordingObserver::Event::Ended);
        EXPECT_EQ(seen.back().outcome, RunOutcome::Stopped);
        EXPECT_EQ(endsOf(observer), 1u);
        EXPECT_FALSE(runs.isAlive(id));

        deliverFor(std::chrono::milliseconds(300));
        EXPECT_EQ(observer.events().size(), seen.size());
    }
}

// Counts alive runs and starts the task again from the handler of its end.
class RestartingObserver final : public RunObserver {
public:
    RunRegistry* runs = nullptr;
    int ends = 0;
    bool aliveAtEnd = true;
    int aliveCountAtEnd = -1;
    bool restarted = false;

    void taskRunning(int) override {}
    void collectedCountChanged(int, long long) override {}
    void companyStored(int, const CompanyDisplayTexts&) override {}
    void taskEnded(int searchId, RunOutcome) override {
        if (++ends > 1)
            return;
        aliveAtEnd = runs->isAlive(searchId);
        aliveCountAtEnd = runs->aliveCount();
        restarted = runs->start(searchId).ok();
    }
};

TEST_F(RunDeliveryTest, ARunIsNoLongerAliveWhenItsEndIsReported) {
    const int id = market_.addTask(market_.listingUrl(1), 1);
    RestartingObserver observer;
    RunRegistry runs(observer, &context_);
    observer.runs = &runs;
    ASSERT_TRUE(runs.start(id));
    ASSERT_TRUE(deliverUntil([&] { return observer.ends == 2; }));
    EXPECT_FALSE(observer.aliveAtEnd);
    EXPECT_EQ(observer.aliveCountAtEnd, 0);
    EXPECT_TRUE(observer.restarted);
}

}  // namespace
}  // namespace corpgather::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
