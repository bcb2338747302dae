#include "fetch/page_fetch.h"

#include "text/event_log.h"

namespace corpgather {

PageFetcher::PageFetcher(WebClient& client, RetryPolicy policy, Wait wait)
    : client_(client), policy_(policy), wait_(std::move(wait)), jitter_(std::random_device{}()) {}

PageFetch PageFetcher::fetch(const std::string& url, const RequestOptions& options) {
    PageFetch page;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    while (true) {
        FetchResult result = client_.get(url, options);
        ++page.attempts;
        if (result.ok) {
            page.ok = true;
            page.body = std::move(result.body);
            return page;
        }
        if (result.aborted) {
            page.aborted = true;
            return page;
        }
        page.error = std::move(result.error);
        page.gone = IsGone(result);
        const bool retryable = IsRetryable(result);
        // "try 1/3": a failure no try can mend is the last one, whatever the policy allows.
        const int tries = retryable ? policy_.attempts : page.attempts;
        WriteLog("页面获取失败（" + page.error + "，第 " + std::to_string(page.attempts) + "/" +
                 std::to_string(tries) + " 次）：" + url);
        if (page.attempts >= tries)
            return page;
        if (!wait_(RetryWait(policy_, page.attempts, result.retryAfter, unit(jitter_)))) {
            page.aborted = true;
            return page;
        }
    }
}

}  // namespace corpgather
