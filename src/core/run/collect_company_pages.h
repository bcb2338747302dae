#pragma once

#include <vector>

#include "fetch/page_fetch.h"
#include "store/company_record.h"
#include "store/failed_pages.h"
#include "store/settings.h"

namespace corpgather {

// What became of a company's pages.
struct CompanyPages {
    // A fetch was cut off by a stop: the record misses values and is not to be stored.
    bool stopped = false;
    // The pages that failed after all their tries, to be fetched again by a later run. A page
    // gone for good (404, 410) is not among them: its values stay empty.
    std::vector<FailedPage> failed;
};

// Fetches the company's contact and profile pages (at most two pages, each with its tries) in
// the layout its shop address leads to, and fills the record's page values. The record already
// holds its listing values. `options` are the run's request options: the profile request turns
// the profile headers on, and they stay on for the run's later requests.
CompanyPages CollectCompanyPages(CompanyRecord& record, PageFetcher& fetcher,
                                 RequestOptions& options, const MarketplaceHosts& hosts);

}  // namespace corpgather
