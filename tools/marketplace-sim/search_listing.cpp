/*
 * Answers company searches over the catalogue. matches() finds the catalogue indexes a query
 * selects and caches them by the query's key, which leaves out the page. page() renders one result
 * page from that list, and contents() returns everything from beginPage on.
 */
#include "search_listing.h"

#include <algorithm>

#include "search_listing_page.h"

namespace marketsim {

namespace {

constexpr std::size_t kKeptQueries = 64;

}  // namespace

std::shared_ptr<const std::vector<int>> SearchListing::matches(const SearchQuery& query) {
    const std::string key = query.key();
    {
        std::lock_guard lock(mutex_);
        if (const auto found = matches_.find(key); found != matches_.end())
            return found->second;
    }
    // The scan runs without the lock, so two threads may build the same list; emplace below keeps
    // whichever list was stored first and returns it.
    auto indexes = std::make_shared<std::vector<int>>();
    for (int index = 1; index <= catalog_.companyCount(); ++index) {
        if (Matches(query, catalog_.company(index)))
            indexes->push_back(index);
    }
    std::lock_guard lock(mutex_);
    // The whole cache is dropped once it holds 64 queries; lists already handed out stay alive
    // through their shared_ptr.
    if (matches_.size() >= kKeptQueries)
        matches_.clear();
    return matches_.emplace(key, std::move(indexes)).first->second;
}

int SearchListing::pageCount(std::size_t matchCount) const {
    const std::size_t perPage = static_cast<std::size_t>(catalog_.config().perPage);
    // Rounds up: 45 matches at 20 per page give (45 + 19) / 20 = 3 pages, and no matches give 0.
    return static_cast<int>((matchCount + perPage - 1) / perPage);
}

ListingContents SearchListing::contents(const SearchQuery& query) {
    const std::shared_ptr<const std::vector<int>> found = matches(query);
    ListingContents contents;
    contents.total = static_cast<long long>(found->size());
    contents.pages = pageCount(found->size());
    contents.beginPage = query.beginPage;
    // Unlike page(), a beginPage below 1 counts as 1 here, and no per-page end is applied.
    const long long first =
        static_cast<long long>(std::max(query.beginPage, 1) - 1) * catalog_.config().perPage;
    for (long long i = first; i < static_cast<long long>(found->size()); ++i)
        contents.companies.push_back(catalog_.company((*found)[static_cast<std::size_t>(i)]));
    return contents;
}

std::string SearchListing::page(const SearchQuery& query, Corruption corruption) {
    const std::shared_ptr<const std::vector<int>> found = matches(query);
    const int perPage = catalog_.config().perPage;
    std::vector<Company> companies;
    // A beginPage below 1 lists no companies, and one past the last page gets none because first
    // reaches the match count. Page 3 of 45 matches at 20 per page takes entries 40 to 44.
    if (query.beginPage >= 1) {
        const long long first = static_cast<long long>(query.beginPage - 1) * perPage;
        const long long end =
            std::min<long long>(first + perPage, static_cast<long long>(found->size()));
        for (long long i = first; i < end; ++i)
            companies.push_back(catalog_.company((*found)[static_cast<std::size_t>(i)]));
    }
    return SearchListingPage(query, companies, static_cast<long long>(found->size()),
                             pageCount(found->size()), corruption);
}

}  // namespace marketsim
