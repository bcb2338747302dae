#pragma once

#include <optional>
#include <string>

#include "pages/listing_counts.h"

namespace corpgather {

class WebClient;

// Fetches the first result page (GET, redirects, TimeOut, up to TryNum attempts) and reads
// its counts; nothing when every attempt failed, with the last failure in `error`.
std::optional<ListingCounts> FetchListingCounts(const std::string& url,
                                                std::string* error = nullptr);

// The same with the caller's client, which another thread may abort: an aborted fetch is not
// tried again.
std::optional<ListingCounts> FetchListingCounts(const std::string& url, WebClient& client,
                                                std::string* error = nullptr);

}  // namespace corpgather
