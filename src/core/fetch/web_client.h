#pragma once

#include <memory>
#include <string>

#include "fetch/fetch_result.h"
#include "fetch/request_options.h"
#include "fetch/transfer_set.h"

namespace corpgather {

// A web client for one fetch at a time, such as the first page of a listing: its transfers
// share one connection per host (keep-alive), follow redirects and use no signals. Each request
// comes with its options (headers, read time-out, body cap); a fetch fails when no data arrived
// for the read time-out, on an HTTP status of 400 or more, and when the body grows beyond the
// cap. abort() may be called from any thread; it ends a fetch in flight promptly and fails every
// later fetch.
class WebClient final {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    FetchResult get(const std::string& url, const RequestOptions& options = {});

    void abort();
    bool isAborted() const;

private:
    std::unique_ptr<TransferSet> transfers_;
};

}  // namespace corpgather
