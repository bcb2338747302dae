// The listing parser on a page from the input: every entry, the entries after a skip, and the
// counts of a first result page.
#include <cstdint>
#include <string>
#include <string_view>

#include "pages/listing_counts.h"
#include "pages/listing_entries.h"
#include "text/text_markers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    ListingCursor cursor(page);
    ListingEntry entry;
    while (cursor.next(entry)) {
    }
    const int skip = size > 0 ? data[0] % 8 : 0;
    const std::string afterSkip = SkipListEntries(page, EntryMark(), InquiryMark(), skip);
    ListingCursor rest(afterSkip);
    while (rest.next(entry)) {
    }
    ReadListingCounts(page);
    return 0;
}
