#pragma once

#include <string>
#include <string_view>

namespace corpgather {

// The result count and page count a listing page shows, as its texts (UTF-8), neither trimmed
// nor checked; a missing marker gives empty text.
struct ListingCounts {
    std::string totalNum;
    std::string totalPage;
};

ListingCounts ReadListingCounts(std::string_view pageText);

}  // namespace corpgather
