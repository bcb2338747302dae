#pragma once

#include <chrono>
#include <functional>
#include <random>
#include <string>

#include "fetch/page_tries.h"
#include "fetch/retry_policy.h"
#include "fetch/web_client.h"

namespace corpgather::test {

// Fetches pages one at a time with a client and a retry policy, waiting between the tries of a
// page (see PageTries): the tries of one page as a run makes them, without a run around them.
class PageFetcher final {
public:
    // Sleeps between two tries; false when the run is being stopped, which ends the fetch
    // as aborted.
    using Wait = std::function<bool(std::chrono::milliseconds)>;

    PageFetcher(WebClient& client, RetryPolicy policy, Wait wait);

    PageFetch fetch(const std::string& url, const RequestOptions& options);

private:
    WebClient& client_;
    const RetryPolicy policy_;
    const Wait wait_;
    std::minstd_rand jitter_;
};

}  // namespace corpgather::test
