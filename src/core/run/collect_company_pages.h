#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fetch/page_tries.h"
#include "fetch/request_options.h"
#include "pages/company_addresses.h"
#include "pages/shop_contact_page.h"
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

// The pages of one company, one after the other, in the layout its shop address leads to: the
// contact page, then the profile page (in the shop layout only when the contact page showed a
// known variant). Each page is read into the record as it comes; a failed page leaves its
// values empty and its record in the outcome.
class CompanyPagesJob final {
public:
    struct Request {
        std::string url;
        PageKind kind;
    };

    // `record` holds the company's listing values.
    CompanyPagesJob(CompanyRecord record, const MarketplaceHosts& hosts);

    // The page to fetch next; nothing once the company's pages are read or a stop cut them off.
    const std::optional<Request>& next() const { return next_; }
    // Reads the page of next() as it was fetched, with its tries.
    void take(PageFetch page);

    CompanyRecord& record() { return record_; }
    CompanyPages& outcome() { return outcome_; }

private:
    enum class Step { ShopContact, ShopProfile, DetailContact, DetailProfile, Done };

    void moveTo(Step step);

    CompanyRecord record_;
    CompanyAddresses addresses_;
    Step step_ = Step::Done;
    ShopContactVariant variant_ = ShopContactVariant::None;
    std::optional<Request> next_;
    CompanyPages outcome_;
};

// The options of a company page's request. The profile headers go on before the first profile
// request and stay on for the rest of the run, listing pages included: that is what the
// marketplace has always seen of a run.
const RequestOptions& OptionsFor(const CompanyPagesJob::Request& request, RequestOptions& run);

// Fetches the company's pages one after the other with `fetch` and fills the record's page
// values. The record already holds its listing values; `options` are the run's request options.
using FetchPage = std::function<PageFetch(const std::string& url, const RequestOptions& options)>;
CompanyPages CollectCompanyPages(CompanyRecord& record, const FetchPage& fetch,
                                 RequestOptions& options, const MarketplaceHosts& hosts);

}  // namespace corpgather
