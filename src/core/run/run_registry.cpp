/*
 * Keeps one TThreadData per task id in a map guarded by a single mutex, and passes start, pause,
 * resume and stop calls on to that task's run. Runs that have ended stay in the map until the next
 * start or startWithin joins and drops them, after which the task can be started again. Stopping
 * and retiring take runs out of the map under the lock, then stop, join and retire them after the
 * lock is released.
 */
#include "run/run_registry.h"

namespace corpgather {

RunRegistry::RunRegistry(RunObserver& observer, QObject* deliveryContext)
    : observer_(observer), deliveryContext_(deliveryContext) {}

RunRegistry::~RunRegistry() {
    stopAll();
}

// Called with mutex_ held. Each run that is no longer alive is joined before it is erased, so its
// TThreadData is never destroyed while its thread runs. erase returns the next iterator, which
// keeps the walk valid.
void RunRegistry::dropEnded() {
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (it->second->isAlive()) {
            ++it;
        } else {
            it->second->wait();
            it = runs_.erase(it);
        }
    }
}

Result<void> RunRegistry::start(int searchId) {
    std::lock_guard lock(mutex_);
    dropEnded();
    if (runs_.count(searchId))
        return Failure{"task " + std::to_string(searchId) + " is being collected already"};
    // The run enters the map only if its own start succeeds, so a refused start, such as another
    // process's claim, leaves nothing behind.
    auto run = std::make_unique<TThreadData>(searchId, observer_, deliveryContext_);
    if (Result<void> started = run->start(); !started)
        return started;
    runs_.emplace(searchId, std::move(run));
    return {};
}

Result<RunRegistry::StartAnswer> RunRegistry::startWithin(int searchId, int limit) {
    std::lock_guard lock(mutex_);
    dropEnded();
    const auto it = runs_.find(searchId);
    // After dropEnded every remaining run is alive, and this task's run is already among them, so
    // only a new run adds one. Example: limit 2 with two runs alive, neither for this task, counts
    // 3 and is Refused; if one of them is this task's run, it counts 2 and is resumed.
    const int counted = aliveCountLocked() + (it == runs_.end() ? 1 : 0);
    if (counted > limit)
        return StartAnswer::Refused;
    if (it != runs_.end()) {
        it->second->resume();
        return StartAnswer::Resumed;
    }
    auto run = std::make_unique<TThreadData>(searchId, observer_, deliveryContext_);
    if (Result<void> started = run->start(); !started)
        return started.failure();
    runs_.emplace(searchId, std::move(run));
    return StartAnswer::Started;
}

void RunRegistry::pause(int searchId) {
    std::lock_guard lock(mutex_);
    if (auto it = runs_.find(searchId); it != runs_.end())
        it->second->pause();
}

void RunRegistry::resume(int searchId) {
    std::lock_guard lock(mutex_);
    if (auto it = runs_.find(searchId); it != runs_.end())
        it->second->resume();
}

void RunRegistry::stop(int searchId) {
    std::lock_guard lock(mutex_);
    if (auto it = runs_.find(searchId); it != runs_.end())
        it->second->stop();
}

void RunRegistry::retire(int searchId) {
    std::unique_ptr<TThreadData> run;
    {
        std::lock_guard lock(mutex_);
        const auto it = runs_.find(searchId);
        if (it == runs_.end())
            return;
        // The run leaves the map under the lock, so no other registry call reaches it while it is
        // joined.
        run = std::move(it->second);
        runs_.erase(it);
    }
    // Outside the lock: the end's handler may call back into the registry.
    run->stop();
    run->wait();
    run->retire();
}

bool RunRegistry::isAlive(int searchId) const {
    std::lock_guard lock(mutex_);
    const auto it = runs_.find(searchId);
    return it != runs_.end() && it->second->isAlive();
}

bool RunRegistry::isPaused(int searchId) const {
    std::lock_guard lock(mutex_);
    const auto it = runs_.find(searchId);
    return it != runs_.end() && it->second->isAlive() && it->second->isPaused();
}

int RunRegistry::aliveCount() const {
    std::lock_guard lock(mutex_);
    return aliveCountLocked();
}

// Callers hold mutex_. Paused runs count as alive.
int RunRegistry::aliveCountLocked() const {
    int alive = 0;
    for (const auto& [id, run] : runs_)
        alive += run->isAlive();
    return alive;
}

void RunRegistry::stopAll() {
    std::map<int, std::unique_ptr<TThreadData>> stopping;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the registry at once, so starts made during the joins go into a fresh
        // map.
        stopping.swap(runs_);
    }
    // Joined outside the lock: a run's last reports may call back into the registry.
    for (auto& [id, run] : stopping)
        run->stop();
    // Every run is told to stop before any is waited for, so they wind down together rather than
    // one after another.
    for (auto& [id, run] : stopping)
        run->wait();
    for (auto& [id, run] : stopping)
        run->retire();
}

std::vector<int> RunRegistry::pauseAll() {
    std::lock_guard lock(mutex_);
    std::vector<int> paused;
    for (auto& [id, run] : runs_) {
        // Runs already paused are left out of the returned list, so resuming that list does not
        // wake them.
        if (!run->isAlive() || run->isPaused())
            continue;
        run->pause();
        paused.push_back(id);
    }
    return paused;
}

}  // namespace corpgather
