#pragma once

#include <string>
#include <vector>

#include "company_catalog.h"
#include "page_writer.h"
#include "search_query.h"

namespace marketsim {

// One GBK page of a search listing: the search box, filter links (area, industry, membership)
// and pager links that keep the rest of the query, the count markers the engine reads, and one
// entry per company of the page.
std::string SearchListingPage(const SearchQuery& query, const std::vector<Company>& companies,
                              long long total, int pageCount, Corruption corruption);

}  // namespace marketsim
