#include "run/fill_in_companies.h"

#include <set>

#include "run/collect_company_pages.h"
#include "store/company_fill_in.h"
#include "text/event_log.h"

namespace corpgather {

bool FillInFailedCompanies(int searchId, const std::vector<FailedPage>& failed,
                           const FetchPage& fetch, RequestOptions& options,
                           const MarketplaceHosts& hosts, RunControl& control) {
    std::set<std::string> members;
    for (const FailedPage& page : failed) {
        if (page.kind != PageKind::Listing)
            members.insert(page.memberId);
    }
    if (members.empty())
        return true;
    const std::string task = "任务 " + std::to_string(searchId);
    const Result<std::vector<CompanyRecord>> stored = ReadStoredListings(searchId, members);
    if (!stored) {
        // The pages stay recorded, so the task stays unfinished and the next run tries again.
        WriteLog(task + " 无法读取待补全的公司：" + stored.error());
        return true;
    }
    for (const CompanyRecord& listing : *stored)
        members.erase(listing[CompanyColumn::MemberId]);
    // A failure recorded for a company without a row: the listing walk takes it as new.
    for (const std::string& member : members)
        static_cast<void>(ForgetFailedCompanyPages(searchId, member));

    for (CompanyRecord record : *stored) {
        if (!control.checkpoint())
            return false;
        const CompanyPages pages = CollectCompanyPages(record, fetch, options, hosts);
        if (pages.stopped)
            return false;
        if (const Result<void> filled = FillInCompany(searchId, record, pages.failed); !filled) {
            WriteLog(task + " 无法补全公司 " + record[CompanyColumn::MemberId] + "：" +
                     filled.error());
        }
    }
    return true;
}

}  // namespace corpgather
