#pragma once

#include <string>
#include <string_view>

#include "company_catalog.h"

namespace marketsim {

// The company search of the market host, as the marketplace's GBK pages send it:
//   /search/company_search.htm?keywords=K&province=P&category=C&memberType=M&beginPage=N&n=y
// Values are GBK, percent-encoded; an empty or missing value filters nothing, a missing or
// unreadable beginPage is 1.
inline constexpr std::string_view kSearchPath = "/search/company_search.htm";

struct SearchQuery {
    std::string keywords;    // blank-separated words; each occurs in the name, products or trade
    std::string province;    // 省份
    std::string category;    // one of the company's industries (主营行业)
    std::string memberType;  // "诚信通会员" or "普通会员"
    int beginPage = 1;

    // The company set the query selects, whatever its page.
    std::string key() const;
};

// From a request target. Values become UTF-8; bytes that are no GBK become '?', which no
// company matches.
SearchQuery ParseSearchQuery(std::string_view target);

// The target of result page `beginPage` of the query's listing.
std::string SearchTarget(const SearchQuery& query, int beginPage);

bool Matches(const SearchQuery& query, const Company& company);

}  // namespace marketsim
