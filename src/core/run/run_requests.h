#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fetch/host_schedule.h"
#include "fetch/page_tries.h"
#include "fetch/transfer_set.h"
#include "run/run_control.h"

namespace corpgather {

// Every request of one run, on the run's transfers. A page is queued with an order (lower goes
// first) and begins once its host's turn has come (see HostSchedule) while the run is neither
// paused nor held; a page whose try failed is queued again for its next try (see PageTries).
// The run's thread drives it; the run is woken from other threads through the transfers'
// wakeup() (resume) and abort() (stop).
class RunRequests final {
public:
    using Clock = std::chrono::steady_clock;
    using Ticket = std::uint64_t;
    struct Settled {
        Ticket ticket;
        PageFetch page;
    };

    RunRequests(TransferSet& transfers, RunControl& control, RetryPolicy policy,
                std::chrono::milliseconds hostDelay);

    Ticket add(std::string url, const RequestOptions& options, std::uint64_t order);
    // No request begins before `until`: the pause after every IntervalData records.
    void holdUntil(Clock::time_point until);
    // Neither paused, nor held, nor stopped: requests may begin and the run may go on.
    bool mayGoOn() const;
    bool stopRequested() const { return control_.stopRequested(); }

    // Begins what may begin, drives the transfers and returns the pages settled meanwhile. It
    // waits until a page settles, the run is woken, or a rest, a wait before another try or the
    // hold has run out; so it may return nothing.
    std::vector<Settled> step();
    // A page on its own, waited for: with its tries and its host's turn like any other; aborted
    // when the run is stopped.
    PageFetch fetch(const std::string& url, const RequestOptions& options);

private:
    struct Request {
        Ticket ticket;
        std::uint64_t order;
        std::string host;
        RequestOptions options;
        PageTries tries;
        Clock::time_point notBefore;
        std::optional<TransferSet::Id> transfer;  // the try in flight
    };

    void beginDue(Clock::time_point now);
    // When the next queued request may begin, as far as rests and waits tell; requests whose
    // host is busy wait for its request to end, which wakes the run anyway.
    Clock::time_point nextBegin() const;

    TransferSet& transfers_;
    RunControl& control_;
    const RetryPolicy policy_;
    HostSchedule hosts_;
    std::minstd_rand jitter_;
    std::vector<Request> requests_;  // queued or in flight, by order
    Ticket lastTicket_ = 0;
    Clock::time_point heldUntil_;
};

}  // namespace corpgather
