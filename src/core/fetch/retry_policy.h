#pragma once

#include <chrono>
#include <optional>

#include "fetch/fetch_result.h"

namespace corpgather {

// How often a page is tried and how long the waits between the tries are: exponential
// backoff from `baseDelay` (doubling per failed try), with jitter so that runs throttled
// together do not come back together, each wait at most `maxDelay`.
struct RetryPolicy {
    static constexpr std::chrono::seconds kMaxDelay{60};

    int attempts = 3;  // tries per page, the first one included; at least 1
    std::chrono::milliseconds baseDelay{2000};
    std::chrono::milliseconds maxDelay{kMaxDelay};
};

// The policy of the settings TryNum (attempts, below 1 counts as 1) and RetryDelay (seconds,
// below 0 counts as 0, above 60 as 60).
RetryPolicy MakeRetryPolicy(int tryNum, int retryDelaySeconds);

// Whether another try may get the page: connection failures, time-outs, truncated bodies and
// the statuses 408, 429 and 5xx. Other statuses (a missing page, a refused one), bodies beyond
// the cap and aborted fetches give the same answer again.
bool IsRetryable(const FetchResult& result);

// A page that is gone for good: 404 and 410.
bool IsGone(const FetchResult& result);

// The wait before the next try after `failedAttempts` (1 or more) tries have failed. The
// server's Retry-After stands in for the backoff when it gave one. `jitter` in [0, 1) picks
// the wait from the upper half of the backoff, so it never collapses to nothing. Both are
// capped at policy.maxDelay.
std::chrono::milliseconds RetryWait(const RetryPolicy& policy, int failedAttempts,
                                    std::optional<std::chrono::seconds> retryAfter, double jitter);

}  // namespace corpgather
