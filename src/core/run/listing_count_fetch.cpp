/*
 * Fetches a result page and reads its listing counts, trying up to the TryNum setting; one
 * overload makes its own client, the other uses the caller's.
 */
#include "run/listing_count_fetch.h"

#include <algorithm>

#include "fetch/web_client.h"
#include "store/settings.h"

namespace corpgather {

std::optional<ListingCounts> FetchListingCounts(const std::string& url, std::string* error) {
    WebClient client;
    return FetchListingCounts(url, client, error);
}

std::optional<ListingCounts> FetchListingCounts(const std::string& url, WebClient& client,
                                                std::string* error) {
    RequestOptions options;
    options.readTimeout = std::chrono::seconds(GetTimeOut());
    // A TryNum below 1 still makes one attempt.
    const int attempts = std::max(1, GetTryNum());
    for (int attempt = 0; attempt < attempts && !client.isAborted(); ++attempt) {
        const FetchResult result = client.get(url, options);
        if (result.ok)
            return ReadListingCounts(result.body);
        // Each failure overwrites the error, so only the last one is kept.
        if (error)
            *error = result.error;
    }
    return std::nullopt;
}

}  // namespace corpgather
