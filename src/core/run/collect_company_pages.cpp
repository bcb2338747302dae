#include "run/collect_company_pages.h"

#include "pages/company_addresses.h"
#include "pages/detail_pages.h"
#include "pages/shop_contact_page.h"
#include "pages/shop_profile_page.h"

namespace corpgather {
namespace {

// The fetches of one company; a failed page leaves empty text and its record in `outcome`.
class CompanyFetch final {
public:
    CompanyFetch(PageFetcher& fetcher, RequestOptions& options, const std::string& member)
        : fetcher_(fetcher), options_(options), member_(member) {}

    std::string contact(const std::string& url) { return fetch(PageKind::Contact, url); }

    // The profile headers go on before the first profile request and stay on for the rest of
    // the run, listing pages included: that is what the marketplace has always seen of a run.
    std::string profile(const std::string& url) {
        options_.profileHeaders = true;
        return fetch(PageKind::Profile, url);
    }

    bool stopped() const { return outcome.stopped; }

    CompanyPages outcome;

private:
    std::string fetch(PageKind kind, const std::string& url) {
        PageFetch page = fetcher_.fetch(url, options_);
        if (page.aborted) {
            outcome.stopped = true;
        } else if (!page.ok && !page.gone) {
            outcome.failed.push_back({kind, url, 0, member_, page.attempts, page.error, {}});
        }
        return std::move(page.body);
    }

    PageFetcher& fetcher_;
    RequestOptions& options_;
    const std::string& member_;
};

// After a stopped fetch the run discards the record, so nothing more is fetched for it.
void collectShopPages(CompanyRecord& record, CompanyFetch& fetch, const CompanyAddresses& at) {
    const std::string contact = fetch.contact(at.shopContact);
    if (fetch.stopped())
        return;
    const ShopContactVariant variant = ShopContactVariantOf(contact);
    if (variant == ShopContactVariant::None)
        return;
    ReadShopContact(contact, variant, record);
    const std::string profile = fetch.profile(at.shopProfile);
    if (fetch.stopped())
        return;
    ReadShopProfile(profile, variant, record);
}

void collectDetailPages(CompanyRecord& record, CompanyFetch& fetch, const CompanyAddresses& at) {
    const std::string contact = fetch.contact(at.detailContact);
    if (fetch.stopped())
        return;
    ReadDetailContact(contact, at.memberProfilePrefix + record[CompanyColumn::MemberId] + ".html",
                      record);
    const std::string profile = fetch.profile(at.detailProfile);
    if (fetch.stopped())
        return;
    ReadDetailProfile(profile, record);
}

}  // namespace

CompanyPages CollectCompanyPages(CompanyRecord& record, PageFetcher& fetcher,
                                 RequestOptions& options, const MarketplaceHosts& hosts) {
    const std::string& member = record[CompanyColumn::MemberId];
    const CompanyAddresses addresses = BuildCompanyAddresses(member, hosts);
    CompanyFetch fetch(fetcher, options, member);
    switch (ChooseLayout(record[CompanyColumn::SourceUrl], addresses)) {
        case PageLayout::Shop:
            collectShopPages(record, fetch, addresses);
            break;
        case PageLayout::Detail:
            collectDetailPages(record, fetch, addresses);
            break;
        case PageLayout::None:
            break;
    }
    return std::move(fetch.outcome);
}

}  // namespace corpgather
