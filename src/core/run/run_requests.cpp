/*
 * Queues a run's page requests in a vector kept sorted by order and starts them on the transfer
 * set when the hold, each request's retry wait and its host's schedule allow. step() drives
 * everything: it begins what is due, waits on the transfers no longer than until something else
 * may begin, and hands each ended try to its PageTries. PageTries either asks for another try
 * after a wait or settles the page, which is then returned with its ticket. fetch() is a blocking
 * call for a single page built on the same queue and step().
 */
#include "run/run_requests.h"

#include <algorithm>

namespace corpgather {
namespace {

// The wait when nothing is scheduled; resume, stop and ended transfers wake it earlier.
constexpr std::chrono::hours kLongWait{1};

// Rounds up, so the wait never ends a fraction early and loops again; a time already past gives
// zero. Example: 2.3 ms ahead gives 3 ms.
std::chrono::milliseconds until(RunRequests::Clock::time_point at,
                                RunRequests::Clock::time_point now) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(at - now));
}

}  // namespace

RunRequests::RunRequests(TransferSet& transfers, RunControl& control, RetryPolicy policy,
                         std::chrono::milliseconds hostDelay)
    : transfers_(transfers),
      control_(control),
      policy_(policy),
      hosts_(hostDelay, std::random_device{}()),
      jitter_(std::random_device{}()) {}

RunRequests::Ticket RunRequests::add(std::string url, const RequestOptions& options,
                                     std::uint64_t order) {
    const Ticket ticket = ++lastTicket_;
    std::string host = HostOf(url);
    // upper_bound puts the new request after every request with an equal order, so requests of one
    // order keep the order they were added in.
    const auto at = std::upper_bound(requests_.begin(), requests_.end(), order,
                                     [](std::uint64_t o, const Request& r) { return o < r.order; });
    // A default notBefore lets the first try begin as soon as its host's turn has come.
    requests_.insert(at, Request{ticket,
                                 order,
                                 std::move(host),
                                 options,
                                 PageTries(std::move(url), policy_),
                                 Clock::time_point(),
                                 {}});
    return ticket;
}

void RunRequests::holdUntil(Clock::time_point until) {
    heldUntil_ = until;
}

bool RunRequests::mayGoOn() const {
    return !control_.isPaused() && !control_.stopRequested() && Clock::now() >= heldUntil_;
}

void RunRequests::beginDue(Clock::time_point now) {
    for (Request& request : requests_) {
        if (request.transfer || request.notBefore > now)
            continue;
        // Requests are visited by order and begin marks the host as in use, so among requests for
        // the same host the lowest order gets its turn first.
        const std::optional<Clock::time_point> free = hosts_.freeAt(request.host);
        if (!free || *free > now)
            continue;
        hosts_.begin(request.host);
        request.transfer = transfers_.start(request.tries.url(), request.options);
    }
}

RunRequests::Clock::time_point RunRequests::nextBegin() const {
    Clock::time_point next = Clock::time_point::max();
    for (const Request& request : requests_) {
        if (request.transfer)
            continue;
        if (const std::optional<Clock::time_point> free = hosts_.freeAt(request.host))
            next = std::min(next, std::max(*free, request.notBefore));
    }
    return next;
}

std::vector<RunRequests::Settled> RunRequests::step() {
    Clock::time_point now = Clock::now();
    std::chrono::milliseconds timeout = kLongWait;
    if (control_.isPaused() || control_.stopRequested()) {
        // Woken by resume and stop; requests in flight go on to their end meanwhile.
    } else if (now < heldUntil_) {
        timeout = until(heldUntil_, now);
    } else {
        beginDue(now);
        // Only reached while the run may go on. The wait then ends when the earliest rest or retry
        // wait runs out, capped at kLongWait.
        if (const Clock::time_point next = nextBegin(); next != Clock::time_point::max())
            timeout = std::min<std::chrono::milliseconds>(timeout, until(next, now));
    }

    std::vector<Settled> settled;
    std::vector<TransferSet::Ended> ended = transfers_.wait(timeout);
    // The clock is read again after the wait, so host rests and retry waits count from when the
    // tries actually ended.
    now = Clock::now();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (TransferSet::Ended& end : ended) {
        const auto found = std::find_if(requests_.begin(), requests_.end(),
                                        [&](const Request& r) { return r.transfer == end.id; });
        // An ended transfer whose request was already removed, as fetch does on stop, is passed
        // over.
        if (found == requests_.end())
            continue;
        hosts_.end(found->host, now);
        found->transfer.reset();
        // A returned wait means another try: the request stays queued and does not begin before
        // now plus that wait. The draw from [0,1) is passed to PageTries for it. Without a wait
        // the page is settled and the request removed.
        if (const auto wait = found->tries.take(std::move(end.result), unit(jitter_))) {
            found->notBefore = now + *wait;
            continue;
        }
        settled.push_back({found->ticket, std::move(found->tries.page())});
        requests_.erase(found);
    }
    return settled;
}

PageFetch RunRequests::fetch(const std::string& url, const RequestOptions& options) {
    const Ticket ticket = add(url, options, 0);
    // This loop drives step() itself, so other queued requests also progress while it waits.
    while (!control_.stopRequested()) {
        for (Settled& settled : step()) {
            if (settled.ticket == ticket)
                return std::move(settled.page);
        }
    }
    // On stop the request is removed, whether it is queued or in flight, and a PageFetch marked
    // aborted is returned in place of a page.
    std::erase_if(requests_, [&](const Request& r) { return r.ticket == ticket; });
    PageFetch aborted;
    aborted.aborted = true;
    return aborted;
}

}  // namespace corpgather
