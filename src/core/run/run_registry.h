#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "run/collection_run.h"

namespace corpgather {

// The collection runs of a program, at most one per task. The front end starts, pauses and
// stops runs through it; destroying it stops every run and waits for each.
//
// A run the registry has retired (retire(), stopAll()) has reported its end when the call
// returns, and none of its reports arrives afterwards. Those two are called on the delivery
// context's thread.
class RunRegistry final {
public:
    enum class StartAnswer { Started, Resumed, Refused };

    // Every run reports to `observer`, delivered on `deliveryContext`'s thread when given.
    explicit RunRegistry(RunObserver& observer, QObject* deliveryContext = nullptr);
    ~RunRegistry();
    RunRegistry(const RunRegistry&) = delete;
    RunRegistry& operator=(const RunRegistry&) = delete;

    // Starts a run of the task. Refused, with the reason, when one is alive already, here or
    // in another process (see TThreadData::start).
    Result<void> start(int searchId);
    // Resumes the task's paused run, or starts a new one, when the runs alive (running or
    // paused, the task's own counted) are then no more than `limit`. A refused start leaves
    // no run behind. A run that is going on is left as it is (Resumed). A start that another
    // process's run of the task refuses is a failure with the reason.
    Result<StartAnswer> startWithin(int searchId, int limit);
    void pause(int searchId);
    void resume(int searchId);
    void stop(int searchId);
    // Stops the task's run, if any, waits until it has ended with its last records committed,
    // and retires it.
    void retire(int searchId);

    bool isAlive(int searchId) const;
    bool isPaused(int searchId) const;
    // Runs alive, running or paused.
    int aliveCount() const;

    // Stops every run and returns once all have ended, their last records committed; retires
    // them all.
    void stopAll();
    // Holds every going run at its next safe point; returns the tasks it paused, so that runs
    // the user had paused stay paused when these are resumed.
    std::vector<int> pauseAll();

private:
    void dropEnded();
    int aliveCountLocked() const;

    RunObserver& observer_;
    QObject* const deliveryContext_;
    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<TThreadData>> runs_;
};

}  // namespace corpgather
