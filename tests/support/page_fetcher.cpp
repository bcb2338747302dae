/*
 * Repeats the client's GET of one page for as long as PageTries asks for another try, sleeping the
 * requested time through the callback.
 */
#include "support/page_fetcher.h"

namespace corpgather::test {

PageFetcher::PageFetcher(WebClient& client, RetryPolicy policy, Wait wait)
    : client_(client), policy_(policy), wait_(std::move(wait)), jitter_(std::random_device{}()) {}

PageFetch PageFetcher::fetch(const std::string& url, const RequestOptions& options) {
    PageTries tries(url, policy_);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Each try draws a fresh jitter value in [0, 1) for PageTries.
    while (const auto wait = tries.take(client_.get(url, options), unit(jitter_))) {
        // A refused wait marks the page aborted.
        if (!wait_(*wait)) {
            tries.page().aborted = true;
            break;
        }
    }
    return std::move(tries.page());
}

}  // namespace corpgather::test
