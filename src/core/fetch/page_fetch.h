#pragma once

#include <chrono>
#include <functional>
#include <random>
#include <string>

#include "fetch/retry_policy.h"
#include "fetch/web_client.h"

namespace corpgather {

// One page as a run fetched it, after its tries.
struct PageFetch {
    bool ok = false;
    bool aborted = false;  // the run is being stopped: neither a page nor a failure of it
    bool gone = false;     // 404 or 410: no later run will get it either
    int attempts = 0;      // tries made
    std::string body;
    std::string error;  // the last try's failure
};

// Fetches the pages of one run with the run's client and retry policy. Every failed try
// writes a log line naming the failure, the try and the address; an aborted one does not,
// since the run is being stopped rather than the page failing.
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

}  // namespace corpgather
