/*
 * Folds each try's result into the page record. A success or an abort settles the page at once. A
 * failure records its error and whether the page is gone, then writes a log line. It then either
 * settles the page or asks RetryWait for the wait before the next try.
 */
#include "fetch/page_tries.h"

#include "text/event_log.h"

namespace corpgather {

std::optional<std::chrono::milliseconds> PageTries::take(FetchResult result, double jitter) {
    ++page_.attempts;
    if (result.ok) {
        page_.ok = true;
        page_.body = std::move(result.body);
        return std::nullopt;
    }
    if (result.aborted) {
        page_.aborted = true;
        return std::nullopt;
    }
    page_.error = std::move(result.error);
    page_.gone = IsGone(result);
    const bool retryable = IsRetryable(result);
    // "try 1/3": a failure no try can mend is the last one, whatever the policy allows.
    const int tries = retryable ? policy_.attempts : page_.attempts;
    WriteLog("页面获取失败（" + page_.error + "，第 " + std::to_string(page_.attempts) + "/" +
             std::to_string(tries) + " 次）：" + url_);
    // Example: with 3 attempts allowed, a third retryable failure gives 3 >= 3 and settles the
    // page; a 404 on the first try sets tries to 1, so it settles at once.
    if (page_.attempts >= tries)
        return std::nullopt;
    return RetryWait(policy_, page_.attempts, result.retryAfter, jitter);
}

}  // namespace corpgather
