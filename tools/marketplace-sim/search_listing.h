#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "company_catalog.h"
#include "page_writer.h"
#include "search_query.h"

namespace marketsim {

// What a search listing holds from one page on: the count it shows, its page count and the
// companies of its pages from beginPage to the last, in listing order.
struct ListingContents {
    long long total = 0;
    int pages = 0;
    int beginPage = 1;
    std::vector<Company> companies;
};

// The company search: the catalogue's companies a query matches, in catalogue order, per-page
// pages as the catalogue's listing has them. The matches of recent queries are kept, since a
// user pages through one query and a run walks it page by page.
class SearchListing final {
public:
    explicit SearchListing(const CompanyCatalog& catalog) : catalog_(catalog) {}

    // The GBK result page of the query's beginPage.
    std::string page(const SearchQuery& query, Corruption corruption);
    ListingContents contents(const SearchQuery& query);

private:
    std::shared_ptr<const std::vector<int>> matches(const SearchQuery& query);
    int pageCount(std::size_t matchCount) const;

    const CompanyCatalog& catalog_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<int>>> matches_;
};

}  // namespace marketsim
