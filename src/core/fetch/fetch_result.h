#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace corpgather {

// What ended a fetch that failed; a caller decides from it whether another try may help.
enum class FetchFailure {
    None,
    Connection,  // no connection, or it was reset or closed before the answer was complete
    TimedOut,    // no data for the read time-out
    Truncated,   // the body ended before the length its answer announced
    Status,      // an HTTP status of 400 or more
    TooLarge,    // the body grew beyond the request's cap
    Aborted,     // ended by abort()
    Other,       // anything else libcurl reports (a malformed address, too many redirects…)
};

struct FetchResult {
    bool ok = false;
    bool aborted = false;  // ended by abort(): not a failure of the page itself
    FetchFailure failure = FetchFailure::None;
    long status = 0;
    // The wait the server asked for in the Retry-After header of its final answer (seconds or
    // an HTTP date), when it gave one.
    std::optional<std::chrono::seconds> retryAfter;
    std::string body;
    std::string error;  // why the fetch failed, as a short message
};

}  // namespace corpgather
