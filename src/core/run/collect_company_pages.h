#pragma once

#include "fetch/web_client.h"
#include "store/company_record.h"
#include "store/settings.h"

namespace corpgather {

// Fetches the company's contact and profile pages (at most two fetches, each once) in the
// layout its shop address leads to, and fills the record's page values. The record already
// holds its listing values. `options` are the run's request options: the profile request turns
// the profile headers on, and they stay on for the run's later requests.
void CollectCompanyPages(CompanyRecord& record, WebClient& client, RequestOptions& options,
                         const MarketplaceHosts& hosts);

}  // namespace corpgather
