#pragma once

#include <vector>

#include "run/collect_company_pages.h"
#include "run/run_control.h"
#include "store/failed_pages.h"
#include "store/settings.h"

namespace corpgather {

// Fetches again the company pages an earlier run of the task could not get and fills their
// values into the stored rows; pages failing again stay recorded, with their tries added.
// `failed` are the task's failed pages (listing pages among them are left alone). Returns
// false when a stop came first: a company cut off by it keeps its row and failures as they were.
bool FillInFailedCompanies(int searchId, const std::vector<FailedPage>& failed,
                           const FetchPage& fetch, RequestOptions& options,
                           const MarketplaceHosts& hosts, RunControl& control);

}  // namespace corpgather
