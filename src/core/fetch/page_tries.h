#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "fetch/fetch_result.h"
#include "fetch/retry_policy.h"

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

// The tries of one page, one after the other: what each try's result makes of the page. Every
// failed try writes a log line naming the failure, the try and the address; an aborted one does
// not, since the run is being stopped rather than the page failing.
class PageTries final {
public:
    PageTries(std::string url, const RetryPolicy& policy) : url_(std::move(url)), policy_(policy) {}

    const std::string& url() const { return url_; }

    // Takes the result of the latest try. Returns the wait before the next try, or nothing when
    // the page is settled: fetched, aborted, gone, or failed after its last try. `jitter`, in
    // [0, 1), spreads the wait (see RetryWait).
    std::optional<std::chrono::milliseconds> take(FetchResult result, double jitter);
    // The page as the tries so far have left it.
    PageFetch& page() { return page_; }

private:
    std::string url_;
    RetryPolicy policy_;
    PageFetch page_;
};

}  // namespace corpgather
