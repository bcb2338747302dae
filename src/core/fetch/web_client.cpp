#include "fetch/web_client.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

namespace corpgather {
namespace {

constexpr char kProfileUserAgent[] =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.13) Gecko/20101203 "
    "Firefox/3.6.13 ( .NET CLR 3.5.30729)";

// How often a waiting fetch looks at its read time-out; abort() wakes it at once.
constexpr int kPollMilliseconds = 200;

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
        return std::chrono::seconds(std::stoll(std::string(value)));
    }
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

}  // namespace

struct WebClient::Transfer {
    std::string& body;
    std::size_t maxBodyBytes;
    bool tooLarge = false;
    std::optional<std::chrono::seconds> retryAfter = std::nullopt;
    std::chrono::steady_clock::time_point lastData = std::chrono::steady_clock::now();
};

void InitWebClients() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebClient::WebClient() {
    InitWebClients();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebClient::onBody);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &WebClient::onHeader);
    profileHeaders_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    profileHeaders_ = curl_slist_append(profileHeaders_, "Accept-Charset: GBK");
    receiveBuffer_.reserve(256 * 1024);
}

WebClient::~WebClient() {
    curl_multi_cleanup(multi_);
    curl_easy_cleanup(easy_);
    curl_slist_free_all(profileHeaders_);
}

void WebClient::abort() {
    aborted_ = true;
    curl_multi_wakeup(multi_);
}

std::size_t WebClient::onBody(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto* transfer = static_cast<Transfer*>(opaque);
    const std::size_t bytes = size * count;
    transfer->lastData = std::chrono::steady_clock::now();
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::size_t WebClient::onHeader(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto* transfer = static_cast<Transfer*>(opaque);
    transfer->lastData = std::chrono::steady_clock::now();
    const std::string_view line(data, size * count);
    constexpr std::string_view kRetryAfter = "retry-after:";
    // Each answer of a redirect chain begins with its status line; only the last one counts.
    if (startsWithNoCase(line, "HTTP/"))
        transfer->retryAfter.reset();
    else if (startsWithNoCase(line, kRetryAfter))
        transfer->retryAfter = parseRetryAfter(line.substr(kRetryAfter.size()));
    return size * count;
}

FetchResult WebClient::get(const std::string& url, const RequestOptions& options) {
    FetchResult result;
    if (aborted_) {
        result.aborted = true;
        result.failure = FetchFailure::Aborted;
        result.error = "aborted";
        return result;
    }
    // Every option is set for every request, so none stays from the one before.
    const std::chrono::seconds readTimeout = std::max(options.readTimeout, std::chrono::seconds(1));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(readTimeout.count()));
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, options.profileHeaders ? profileHeaders_ : nullptr);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT,
                     options.profileHeaders ? kProfileUserAgent : nullptr);

    receiveBuffer_.clear();
    Transfer transfer{receiveBuffer_, options.maxBodyBytes};
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &transfer);
    curl_multi_add_handle(multi_, easy_);

    // The wait ends early on silence, on abort() and when libcurl cannot drive the transfer.
    bool timedOut = false;
    CURLMcode driveError = CURLM_OK;
    int running = 1;
    while (running) {
        driveError = curl_multi_perform(multi_, &running);
        if (driveError != CURLM_OK || !running || aborted_)
            break;
        if (std::chrono::steady_clock::now() - transfer.lastData > readTimeout) {
            timedOut = true;
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
    }

    CURLcode code = CURLE_OK;
    bool done = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
            code = message->data.result;
            done = true;
        }
    }
    curl_multi_remove_handle(multi_, easy_);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result.status);
    result.retryAfter = transfer.retryAfter;

    if (!done) {
        if (timedOut) {
            result.failure = FetchFailure::TimedOut;
            result.error = "read timed out after " + std::to_string(readTimeout.count()) + " s";
        } else if (driveError != CURLM_OK) {
            result.failure = FetchFailure::Other;
            result.error = std::string("transfer failed: ") + curl_multi_strerror(driveError);
        } else if (aborted_) {
            result.aborted = true;
            result.failure = FetchFailure::Aborted;
            result.error = "aborted";
        } else {
            result.failure = FetchFailure::Other;
            result.error = "transfer ended without a result";
        }
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = FetchFailure::TooLarge;
        result.error = "response body larger than " + byteCount(options.maxBodyBytes);
    } else if (code != CURLE_OK) {
        result.failure = failureOf(code);
        result.error = curl_easy_strerror(code);
    } else if (result.status >= 400) {
        result.failure = FetchFailure::Status;
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.body.assign(receiveBuffer_);
    }
    return result;
}

}  // namespace corpgather
