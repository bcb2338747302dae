/*
 * Runs GET transfers side by side on one libcurl multi handle. start() takes an idle easy handle
 * or makes one, sets this request's options and adds it. wait() drives libcurl, and collect()
 * turns completed, silent or aborted transfers into FetchResults; finish() then returns each easy
 * handle to idle_ for reuse. Each Transfer holds the body and Retry-After that the static onBody
 * and onHeader callbacks fill through the opaque pointer. abort_ and woken_ are the only state
 * written from other threads, and each is paired with curl_multi_wakeup so that a blocked poll in
 * wait() returns and sees it.
 */
#include "fetch/transfer_set.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

namespace corpgather {
namespace {

using Clock = std::chrono::steady_clock;

// Sent as the user agent only with profileHeaders requests; every other request passes nullptr, so
// it carries no user agent at all.
constexpr char kProfileUserAgent[] =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.13) Gecko/20101203 "
    "Firefox/3.6.13 ( .NET CLR 3.5.30729)";

// Formats the body cap for error text. Whole mebibytes are shown as MiB and anything else in
// bytes: 16777216 gives "16 MiB", while 1572864 gives "1572864 bytes".
std::string byteCount(std::size_t bytes) {
    constexpr std::size_t kMiB = 1u << 20;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A Retry-After value: delay seconds, or an HTTP date (a date in the past asks for no wait).
std::optional<std::chrono::seconds> parseRetryAfter(std::string_view value) {
    // A header value arrives with the space after the colon and its trailing CRLF; both are
    // removed here.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    if (value.empty())
        return std::nullopt;
    if (std::all_of(value.begin(), value.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        // More digits than a day's seconds need are read as "very long".
        if (value.size() > 9)
            return std::chrono::seconds(999999999);
        // At most nine digits reach this line, so stoll cannot overflow; " 120\r\n" arrives here
        // as "120" and gives 120 s.
        return std::chrono::seconds(std::stoll(std::string(value)));
    }
    // Anything that is not all digits is tried as an HTTP date. A result of -1 from curl_getdate
    // means no Retry-After at all.
    const std::time_t at = curl_getdate(std::string(value).c_str(), nullptr);
    if (at == -1)
        return std::nullopt;
    return std::chrono::seconds(std::max<long long>(0, at - std::time(nullptr)));
}

// What a libcurl failure means for the page: a connection that failed or broke may work on
// another try; a malformed address or a redirect loop will not.
FetchFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return FetchFailure::Connection;
        case CURLE_OPERATION_TIMEDOUT:
            return FetchFailure::TimedOut;
        case CURLE_PARTIAL_FILE:
            return FetchFailure::Truncated;
        case CURLE_FILESIZE_EXCEEDED:
            return FetchFailure::TooLarge;
        default:
            return FetchFailure::Other;
    }
}

// Builds a failed result with its kind and message. aborted is set only for Aborted.
FetchResult failed(FetchFailure failure, std::string error) {
    FetchResult result;
    result.failure = failure;
    result.aborted = failure == FetchFailure::Aborted;
    result.error = std::move(error);
    return result;
}

}  // namespace

// Per-transfer state, owned through transfers_ while in flight. Its address is the callbacks'
// opaque pointer and stays valid while only the unique_ptr moves. lastData starts at construction,
// so the read time-out also covers connecting and the wait for the first byte.
struct TransferSet::Transfer {
    Id id;
    CURL* easy;
    std::size_t maxBodyBytes;
    std::chrono::seconds readTimeout;
    std::string body;
    bool tooLarge = false;
    std::optional<std::chrono::seconds> retryAfter = std::nullopt;
    Clock::time_point lastData = Clock::now();
};

// std::call_once runs curl_global_init a single time, even when called repeatedly or from several
// threads; the TransferSet constructor calls it before making any handle.
void InitWebClients() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The profile header list is built once and shared by every transfer that asks for it; the user
// agent is set separately for each transfer in start().
TransferSet::TransferSet() {
    InitWebClients();
    multi_ = curl_multi_init();
    profileHeaders_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    profileHeaders_ = curl_slist_append(profileHeaders_, "Accept-Charset: GBK");
}

// In-flight easy handles are taken off the multi handle before their cleanup, while idle ones are
// no longer on it. The header list is freed last, after every handle that could point to it.
TransferSet::~TransferSet() {
    for (const std::unique_ptr<Transfer>& transfer : transfers_) {
        curl_multi_remove_handle(multi_, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    for (CURL* easy : idle_)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi_);
    curl_slist_free_all(profileHeaders_);
}

// Sets the size of libcurl's connection cache. A count below 1 becomes 1, so 0 still keeps one
// idle connection.
void TransferSet::keepConnections(long count) {
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, std::max(1L, count));
}

// The flag is set before the wakeup, so the poll it interrupts is followed by a check that already
// sees it.
void TransferSet::wakeup() {
    woken_ = true;
    curl_multi_wakeup(multi_);
}

// The next collect() ends every transfer in flight as Aborted.
void TransferSet::abort() {
    abort_ = true;
    curl_multi_wakeup(multi_);
}

// The write callback: it appends each chunk to the body, and any arriving chunk counts as data for
// the read time-out.
std::size_t TransferSet::onBody(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto* transfer = static_cast<Transfer*>(opaque);
    const std::size_t bytes = size * count;
    transfer->lastData = Clock::now();
    // Example: with a 16 MiB cap, 100 bytes of room left and a 16 KiB chunk arriving, the transfer
    // is flagged and stopped. collect() tests tooLarge before the libcurl code, so the result is
    // TooLarge rather than a write error.
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    // The announced length is room for the whole body at once, instead of a growth per chunk.
    if (transfer->body.empty()) {
        // The length is -1 when it is unknown; the reservation is never more than the cap, however
        // large the announced length.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0)
            transfer->body.reserve(std::min<std::size_t>(length, transfer->maxBodyBytes));
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// The header callback is called once per header line, CRLF included. It only watches Retry-After
// and returns the full size so that the transfer goes on.
std::size_t TransferSet::onHeader(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto* transfer = static_cast<Transfer*>(opaque);
    transfer->lastData = Clock::now();
    const std::string_view line(data, size * count);
    constexpr std::string_view kRetryAfter = "retry-after:";
    // Each answer of a redirect chain begins with its status line; only the last one counts.
    if (startsWithNoCase(line, "HTTP/"))
        transfer->retryAfter.reset();
    else if (startsWithNoCase(line, kRetryAfter))
        transfer->retryAfter = parseRetryAfter(line.substr(kRetryAfter.size()));
    return size * count;
}

// Every call takes a fresh id, also after abort(), so ids stay unique across in-flight and aborted
// transfers.
TransferSet::Id TransferSet::start(const std::string& url, const RequestOptions& options) {
    const Id id = ++lastId_;
    if (abort_) {
        aborted_.push_back(id);
        return id;
    }
    CURL* easy = nullptr;
    // A new easy handle gets the options that never change between transfers; a reused handle
    // keeps them from its first transfer.
    if (idle_.empty()) {
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferSet::onBody);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &TransferSet::onHeader);
    } else {
        easy = idle_.back();
        idle_.pop_back();
    }
    // A read time-out below one second counts as one second. The same value serves as the connect
    // time-out and as the silence limit that collect() checks.
    const std::chrono::seconds readTimeout = std::max(options.readTimeout, std::chrono::seconds(1));
    auto transfer =
        std::make_unique<Transfer>(Transfer{id, easy, options.maxBodyBytes, readTimeout, {}});
    // Every option is set for every transfer, so none stays from the one before.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(readTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    // Passing nullptr clears a header list or user agent that a reused handle still carries from
    // an earlier profile request.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, options.profileHeaders ? profileHeaders_ : nullptr);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.profileHeaders ? kProfileUserAgent : nullptr);
    // libcurl copies string options, so `url` need not outlive this call.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_multi_add_handle(multi_, easy);
    transfers_.push_back(std::move(transfer));
    return id;
}

// The handle leaves the multi handle before going to idle_, because start() adds it again later.
// The body moves into the result only on success; otherwise it is dropped along with the Transfer.
FetchResult TransferSet::finish(std::unique_ptr<Transfer> transfer, FetchResult result) {
    curl_multi_remove_handle(multi_, transfer->easy);
    // Read for failures too, so a timed-out or aborted result carries the last status libcurl saw,
    // or 0 if there was none.
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &result.status);
    result.retryAfter = transfer->retryAfter;
    if (result.ok)
        result.body = std::move(transfer->body);
    idle_.push_back(transfer->easy);
    return result;
}

void TransferSet::collect(std::vector<Ended>& ended, bool driveFailed,
                          const std::string& driveError) {
    int queued = 0;
    // Only CURLMSG_DONE ends a transfer; a message whose handle is not in transfers_ is skipped.
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto found = std::find_if(
            transfers_.begin(), transfers_.end(),
            [&](const auto& transfer) { return transfer->easy == message->easy_handle; });
        if (found == transfers_.end())
            continue;
        const CURLcode code = message->data.result;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        transfers_.erase(found);
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        FetchResult result;
        // The order decides the kind: first the cap (onBody's 0 surfaces as a libcurl write
        // error), then the libcurl code, then the status. A complete 404 answer gives Status with
        // "HTTP status 404".
        if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result = failed(FetchFailure::TooLarge,
                            "response body larger than " + byteCount(transfer->maxBodyBytes));
        } else if (code != CURLE_OK) {
            result = failed(failureOf(code), curl_easy_strerror(code));
        } else if (status >= 400) {
            result = failed(FetchFailure::Status, "HTTP status " + std::to_string(status));
        } else {
            result.ok = true;
        }
        const Id id = transfer->id;
        ended.push_back({id, finish(std::move(transfer), std::move(result))});
    }

    // The wait ends a transfer early on silence, on abort() and when libcurl cannot drive it.
    const Clock::time_point now = Clock::now();
    // Read once, so every transfer in this pass sees the same answer even if abort() is called
    // meanwhile.
    const bool aborting = abort_.load();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& transfer = **it;
        FetchResult result;
        if (aborting) {
            result = failed(FetchFailure::Aborted, "aborted");
        } else if (driveFailed) {
            result = failed(FetchFailure::Other, "transfer failed: " + driveError);
        } else if (now - transfer.lastData > transfer.readTimeout) {
            result = failed(
                FetchFailure::TimedOut,
                "read timed out after " + std::to_string(transfer.readTimeout.count()) + " s");
        } else {
            ++it;
            continue;
        }
        const Id id = transfer.id;
        ended.push_back({id, finish(std::move(*it), std::move(result))});
        it = transfers_.erase(it);
    }
    // Transfers started after abort() never reached libcurl; they are reported here, after those
    // that were in flight.
    for (const Id id : aborted_)
        ended.push_back({id, failed(FetchFailure::Aborted, "aborted")});
    aborted_.clear();
}

// libcurl is driven and results collected before any check, so a zero timeout still returns
// whatever has ended.
std::vector<TransferSet::Ended> TransferSet::wait(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<Ended> ended;
    while (true) {
        int running = 0;
        const CURLMcode driven = curl_multi_perform(multi_, &running);
        // A failed curl_multi_perform ends every transfer in flight. When something has ended,
        // woken_ is not read in the check below, so a pending wakeup() stays set and makes the
        // next wait() return after its first pass.
        collect(ended, driven != CURLM_OK,
                driven != CURLM_OK ? curl_multi_strerror(driven) : std::string());
        // After abort() nothing is left to wait for: every transfer has just ended.
        if (!ended.empty() || woken_.exchange(false) || abort_)
            return ended;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return ended;
        // Awake in time to end a transfer that has been silent for its read time-out.
        Clock::time_point wake = deadline;
        // The wake time is the earliest of the deadline and each transfer's lastData plus its read
        // time-out.
        for (const std::unique_ptr<Transfer>& transfer : transfers_)
            wake = std::min(wake, transfer->lastData + transfer->readTimeout);
        // The cast rounds down, so 1 ms is added to avoid waking just before the moment: 0.5 ms
        // left gives 0 + 1 = 1 ms rather than 0.
        const long long milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
        // The poll also returns on socket activity or on curl_multi_wakeup from wakeup() or
        // abort(); the loop then drives and checks again.
        curl_multi_poll(multi_, nullptr, 0,
                        static_cast<int>(std::min<long long>(milliseconds, INT_MAX)), nullptr);
    }
}

}  // namespace corpgather
