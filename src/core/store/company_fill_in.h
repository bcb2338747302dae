#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "store/company_record.h"
#include "store/failed_pages.h"

// Company rows stored without the values of a page that failed, filled in by a later run
// that gets the page.
namespace corpgather {

// The listing values (member id, company name, shop address) of the task's stored companies
// whose member is among `members`.
Result<std::vector<CompanyRecord>> ReadStoredListings(int searchId,
                                                      const std::set<std::string>& members);

// Writes the record's page values into the member's stored row, a value the pages did not give
// keeping what the row holds, and records `stillFailed` as the member's failed company pages
// in place of the earlier ones. One transaction: the row and its failures agree.
Result<void> FillInCompany(int searchId, const CompanyRecord& record,
                           const std::vector<FailedPage>& stillFailed);

}  // namespace corpgather
