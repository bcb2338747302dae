#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "base/result.h"
#include "run/run_control.h"
#include "run/run_observer.h"

class QObject;

namespace corpgather {

// One collection run of one search task in a thread of its own: walks the result pages, takes
// the listed companies, reads their own pages and stores the records in batches, keeping the
// task's counters equal to its stored rows. Up to Concurrency companies have their pages in
// flight at once; their records are stored, counted and reported in listing order all the same.
//
// The run is created idle; start() claims the task and begins it. pause() takes effect at the
// next safe point of every company under way (before its next request, in the wait before a page
// is tried again, between records, never while a batch is being written): requests in flight
// end, no new one begins and no record is stored. resume() continues where it paused. stop()
// ends the run promptly: the fetches in flight are aborted, the records stored so far in listing
// order are committed, the companies still under way are dropped for the next run, and the task
// stays resumable. The destructor stops and joins, so no run outlives its owner.
//
// The run is no longer alive when its end is reported, and it does not wait for that report:
// a handler of the end may start the task again or count the runs alive.
class TThreadData final {
public:
    // Reports go to `observer`; with a `deliveryContext` they are made on that object's thread
    // (queued) and the run waits for each, or until it is stopped. The observer must stay valid
    // as long as the context object lives. Without a context the reports are made on the run's
    // thread, and the observer must not destroy the run from there.
    TThreadData(int searchId, RunObserver& observer, QObject* deliveryContext = nullptr);
    ~TThreadData();
    TThreadData(const TThreadData&) = delete;
    TThreadData& operator=(const TThreadData&) = delete;

    int searchId() const { return searchId_; }

    // Claims the task (see TaskClaim) and starts the run's thread. Refused, without a thread,
    // when another run of this or another process holds the task: "task N is being collected
    // by process P". A second call, or one after stop(), does nothing.
    Result<void> start();
    void pause();
    void resume();
    void stop();
    // Blocks until the run has ended (returns at once when it was never started).
    void wait();
    // After wait(), on the delivery context's thread: reports the run had posted and that are
    // still queued are dropped, and its end, if not delivered yet, is reported now. So an owner
    // that retires its runs sees each end once and nothing of them afterwards.
    void retire();

    bool isPaused() const;
    // Started and its thread body has not returned yet.
    bool isAlive() const { return alive_.load(); }

private:
    class Body;
    struct Delivery;

    const int searchId_;
    RunObserver& observer_;
    QObject* deliveryContext_;
    std::shared_ptr<RunControl> control_;
    std::shared_ptr<Delivery> delivery_;
    std::unique_ptr<Body> body_;
    std::thread thread_;
    std::atomic<bool> alive_{false};
};

}  // namespace corpgather
