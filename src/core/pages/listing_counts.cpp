/*
 * Cuts the result total and the page count out of a GBK listing page and returns both as UTF-8.
 */
#include "pages/listing_counts.h"

#include "text/gbk.h"
#include "text/text_markers.h"

namespace corpgather {

ListingCounts ReadListingCounts(std::string_view pageText) {
    // These are converted once, on the first call, because the page is matched as raw GBK bytes.
    static const std::string totalStart = Utf8ToGbk(R"(<em id="route_total">)");
    static const std::string totalEnd = Utf8ToGbk("</em>");
    static const std::string pagesStart = Utf8ToGbk("共<b>");
    static const std::string pagesEnd = Utf8ToGbk("</b>");
    return {GbkToUtf8(BetweenText(pageText, totalStart, totalEnd)),
            GbkToUtf8(BetweenText(pageText, pagesStart, pagesEnd))};
}

}  // namespace corpgather
