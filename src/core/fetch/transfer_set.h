#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fetch/fetch_result.h"
#include "fetch/request_options.h"

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace corpgather {

// libcurl's global state, set up once before the first transfers of the process.
void InitWebClients();

// GET transfers side by side on one libcurl multi handle, driven by one thread: a connection to
// a host is kept alive for the transfers that follow, redirects are followed, no signals are
// used. Each transfer comes with its options (headers, read time-out, body cap) and fails when
// no data arrived for its read time-out, on an HTTP status of 400 or more, and when its body
// grows beyond its cap. wakeup() and abort() may be called from any thread.
class TransferSet final {
public:
    using Id = std::uint64_t;
    struct Ended {
        Id id;
        FetchResult result;
    };

    TransferSet();
    ~TransferSet();
    TransferSet(const TransferSet&) = delete;
    TransferSet& operator=(const TransferSet&) = delete;

    // How many idle connections are kept for later transfers; the one idle longest goes first.
    void keepConnections(long count);

    // Begins a transfer at once; after abort() it ends, aborted, at the next wait().
    Id start(const std::string& url, const RequestOptions& options);
    // Drives the transfers and returns those that ended. Waits, up to `timeout`, until one has
    // ended, wakeup() was called or the transfers were aborted.
    std::vector<Ended> wait(std::chrono::milliseconds timeout);
    // Transfers begun and not returned by wait() yet.
    std::size_t active() const { return transfers_.size() + aborted_.size(); }

    void wakeup();
    // Ends every transfer in flight promptly and every later one at once.
    void abort();
    bool isAborted() const { return abort_.load(); }

private:
    struct Transfer;
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* transfer);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* transfer);

    // Takes the transfer off the multi handle, keeping its easy handle for a later one.
    FetchResult finish(std::unique_ptr<Transfer> transfer, FetchResult result);
    // The transfers libcurl has completed, those silent for their read time-out, and on abort
    // all of them, into `ended`.
    void collect(std::vector<Ended>& ended, bool driveFailed, const std::string& driveError);

    CURLM* multi_ = nullptr;
    curl_slist* profileHeaders_ = nullptr;  // built once, sent only with requests that ask
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<CURL*> idle_;  // easy handles of ended transfers, for the next ones
    std::vector<Id> aborted_;  // started after abort(): end at the next wait()
    Id lastId_ = 0;
    std::atomic<bool> abort_{false};
    std::atomic<bool> woken_{false};
};

}  // namespace corpgather
