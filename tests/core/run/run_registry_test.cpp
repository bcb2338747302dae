/*
 * Tests RunRegistry, which starts, pauses, resumes and stops collection runs for tasks of a
 * SimulatedMarket and reports their events to a RecordingObserver. Each test builds its own
 * registry on the fixture's market and observer, starts runs and then checks the registry's
 * answers and the observer's events. Together they check four rules: a task has at most one live
 * run, stopAll returns only after every run has ended, pauseAll returns only the runs it paused
 * itself, and startWithin counts paused runs against its limit. The last test checks that a stop
 * during a hanging fetch still stores the records the run held.
 */
#include "run/run_registry.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/task_store.h"
#include "support/run_fixture.h"

namespace corpgather::test {
namespace {

using ::testing::ElementsAre;
using Answer = RunRegistry::StartAnswer;

class RunRegistryTest : public ::testing::Test {
protected:
    // Each simulated page answers only after 20 ms, so a 20-page task is still running while the
    // lines after start() check it.
    RunRegistryTest()
        : market_({"--pages", "20", "--layouts", "unknown=1", "--latency-ms", "20"}) {}

    SimulatedMarket market_;
    RecordingObserver observer_;
};

TEST_F(RunRegistryTest, OneRunPerTaskAndStopAllWaitsForEvery) {
    const int first = market_.addTask(market_.listingUrl(1), 20);
    const int second = market_.addTask(market_.listingUrl(1), 20);
    RunRegistry runs(observer_);
    EXPECT_TRUE(runs.start(first));
    // While the first run is alive, a second start of the same task is refused.
    EXPECT_FALSE(runs.start(first));
    EXPECT_TRUE(runs.start(second));
    EXPECT_EQ(runs.aliveCount(), 2);

    runs.stopAll();
    // aliveCount is already 0 right after stopAll, so stopAll waited for both runs rather than
    // only signalling them.
    EXPECT_EQ(runs.aliveCount(), 0);
    size_t ended = 0;
    for (const auto& event : observer_.events())
        ended += event.kind == RecordingObserver::Event::Ended;
    EXPECT_EQ(ended, 2u);
    // The count kept for the task equals the rows actually stored, so the stop left the two counts
    // in step.
    EXPECT_EQ(market_.num(first), market_.storedRows(first));
}

TEST_F(RunRegistryTest, PauseAllReturnsOnlyTheRunsItPaused) {
    const int byUser = market_.addTask(market_.listingUrl(1), 20);
    const int going = market_.addTask(market_.listingUrl(1), 20);
    RunRegistry runs(observer_);
    ASSERT_TRUE(runs.start(byUser));
    ASSERT_TRUE(runs.start(going));
    runs.pause(byUser);
    // byUser was already paused, so pauseAll leaves it out of the list it returns although both
    // runs end up paused.
    EXPECT_THAT(runs.pauseAll(), ElementsAre(going));
    EXPECT_TRUE(runs.isPaused(byUser));
    EXPECT_TRUE(runs.isPaused(going));
}

TEST_F(RunRegistryTest, AnEndedRunMakesRoomForANewOne) {
    const int id = market_.addTask(market_.listingUrl(1), 1);
    RunRegistry runs(observer_);
    ASSERT_TRUE(runs.start(id));
    // waitFor polls the predicate and returns false if it never holds; the run ends on its own
    // here.
    ASSERT_TRUE(waitFor([&] { return !runs.isAlive(id); }));
    EXPECT_EQ(runs.aliveCount(), 0);
    // Once the ended run has left the registry, the same task can be started again.
    EXPECT_TRUE(runs.start(id));
}

// The limit counts running and paused runs, the task's own included; a start it refuses
// leaves nothing behind, so the paused run can still go on afterwards.
TEST_F(RunRegistryTest, StartWithinTheLimitCountsPausedRunsAndARefusalLeavesNoRun) {
    const int first = market_.addTask(market_.listingUrl(1), 20);
    const int second = market_.addTask(market_.listingUrl(1), 20);
    const int third = market_.addTask(market_.listingUrl(1), 20);
    RunRegistry runs(observer_);
    EXPECT_EQ(runs.startWithin(first, 2), Answer::Started);
    EXPECT_EQ(runs.startWithin(second, 2), Answer::Started);
    runs.pause(second);

    // Two runs are alive (one of them paused), and starting a third would make three, which is
    // over the limit of 2, so the start is refused and no run is left for the task.
    EXPECT_EQ(runs.startWithin(third, 2), Answer::Refused);
    EXPECT_FALSE(runs.isAlive(third));
    EXPECT_EQ(runs.aliveCount(), 2);

    // The task's own paused run is one of the 2 counted, so the total stays at 2, within the
    // limit, and the answer is Resumed rather than a new run.
    EXPECT_EQ(runs.startWithin(second, 2), Answer::Resumed);
    EXPECT_FALSE(runs.isPaused(second));
    runs.pause(second);
    // Two runs are alive and the limit is 1, so even the resume is refused and the run stays
    // paused.
    EXPECT_EQ(runs.startWithin(second, 1), Answer::Refused);
    EXPECT_TRUE(runs.isPaused(second));
}

// A stop ends the run at its next safe point even while a fetch hangs, and commits the
// records it held back: the wait is the fetch's abort, not its read time-out (60 s).
TEST(RunRegistryStopTest, StopAllEndsARunInAHangingFetchWithItsHeldRecordsStored) {
    SimulatedMarket market({"--pages", "5", "--per-page", "20", "--layouts", "detail=1"});
    // With SaveNum at 1000 the run does not store each batch as it goes, so the seven rows found
    // stored after the stop come from the stop itself.
    market.setOption("SaveNum", 1000);
    const int id = market.addTask(market.listingUrl(1), 5);
    RecordingObserver observer;
    std::atomic<bool> hanging = false;
    observer.onStored = [&](const CompanyDisplayTexts&) {
        // exchange makes sure only the seventh report sets the fault, and only once, even if the
        // callback is entered again.
        if (observer.storedCount() == 7 && !hanging.exchange(true))
            HttpGet(market.sim().baseUrl() + "/__sim/fault?kind=hang");
    };
    RunRegistry runs(observer);
    ASSERT_TRUE(runs.start(id));
    ASSERT_TRUE(waitFor([&] { return hanging.load(); }));
    // The 200 ms give the run time to send its next fetch into the hang before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto before = std::chrono::steady_clock::now();
    runs.stopAll();
    // Ten seconds is far below the 60 s read time-out, so the stop must have aborted the fetch
    // rather than waited for it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(observer.outcome(), RunOutcome::Stopped);
    EXPECT_EQ(market.storedRows(id), 7);
    EXPECT_EQ(market.num(id), 7);
}

}  // namespace
}  // namespace corpgather::test
