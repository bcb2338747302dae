#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "store/failed_pages.h"

// Writes to table FailedPage inside a transaction the caller holds, so that company rows and
// the failures of their pages are stored together. Internal to the store library.
namespace corpgather::store_detail {

Result<void> WriteFailedPage(int searchId, const FailedPage& page);
Result<void> DeleteFailedCompanyPages(int searchId, const std::string& memberId);
// The member's failed company pages become `stillFailed`: pages failed again keep adding up
// their tries, the others are forgotten.
Result<void> ReplaceFailedCompanyPages(int searchId, const std::string& memberId,
                                       const std::vector<FailedPage>& stillFailed);

}  // namespace corpgather::store_detail
