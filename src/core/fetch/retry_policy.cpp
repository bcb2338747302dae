/*
 * Turns the settings into a RetryPolicy and decides from a FetchResult whether another try can
 * help and how long to wait first. RetryWait uses the doubling backoff only when the server sent
 * no Retry-After, and spreads only that backoff with jitter.
 */
#include "fetch/retry_policy.h"

#include <algorithm>

namespace corpgather {

RetryPolicy MakeRetryPolicy(int tryNum, int retryDelaySeconds) {
    RetryPolicy policy;
    // Example: TryNum 0 gives 1 attempt; RetryDelay 90 gives 60 s and -5 gives 0 s; maxDelay keeps
    // its default.
    policy.attempts = std::max(1, tryNum);
    const auto base = std::chrono::seconds(
        std::clamp<long long>(retryDelaySeconds, 0, RetryPolicy::kMaxDelay.count()));
    policy.baseDelay = base;
    return policy;
}

bool IsRetryable(const FetchResult& result) {
    switch (result.failure) {
        case FetchFailure::Connection:
        case FetchFailure::TimedOut:
        case FetchFailure::Truncated:
            return true;
        case FetchFailure::Status:
            // Example: 408, 429 and 503 may be tried again, while 404 and 403 may not.
            return result.status == 408 || result.status == 429 || result.status >= 500;
        case FetchFailure::None:
        case FetchFailure::TooLarge:
        case FetchFailure::Aborted:
        case FetchFailure::Other:
            break;
    }
    return false;
}

bool IsGone(const FetchResult& result) {
    return result.failure == FetchFailure::Status && (result.status == 404 || result.status == 410);
}

std::chrono::milliseconds RetryWait(const RetryPolicy& policy, int failedAttempts,
                                    std::optional<std::chrono::seconds> retryAfter, double jitter) {
    using std::chrono::milliseconds;
    // A server's Retry-After is used as given, without jitter, only capped: 120 s becomes 60 s
    // under the default cap.
    if (retryAfter)
        return std::min<milliseconds>(*retryAfter, policy.maxDelay);
    // Doubling stops once the cap is reached, long before the number could overflow.
    milliseconds backoff = policy.baseDelay;
    for (int i = 1; i < failedAttempts && backoff < policy.maxDelay; ++i)
        backoff *= 2;
    backoff = std::min(backoff, policy.maxDelay);
    const double spread = std::clamp(jitter, 0.0, 1.0) * static_cast<double>(backoff.count()) / 2;
    // Example: base 2 s and three failed tries give 2, then 4, then 8 s; jitter 0.5 adds 0.5 × 8 s
    // / 2 = 2 s to the 4 s half, so the wait is 6 s. The wait always runs from half the backoff up
    // to the whole of it.
    return backoff / 2 + milliseconds(static_cast<long long>(spread));
}

}  // namespace corpgather
