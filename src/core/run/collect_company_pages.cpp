#include "run/collect_company_pages.h"

#include "pages/company_addresses.h"
#include "pages/detail_pages.h"
#include "pages/shop_contact_page.h"
#include "pages/shop_profile_page.h"
#include "text/event_log.h"
#include "text/gbk.h"
#include "text/gbk_search.h"

namespace corpgather {
namespace {

constexpr char kForeignPage[] = "page without the member id";

// The fetches of one company; a failed page leaves empty text and its record in `outcome`.
class CompanyFetch final {
public:
    CompanyFetch(PageFetcher& fetcher, RequestOptions& options, const std::string& member)
        : fetcher_(fetcher), options_(options), member_(member), memberGbk_(Utf8ToGbk(member)) {}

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
        } else if (page.ok && !namesMember(page.body)) {
            // An answer that is no page of the company (a login or captcha page that a throttling
            // marketplace puts in its place) leaves the page missing, not empty: a later run
            // fetches it again. It is not tried again at once, since it answered.
            WriteLog("会员 " + member_ + " 的页面不是该公司的页面（" + kForeignPage + "）：" + url);
            outcome.failed.push_back({kind, url, 0, member_, page.attempts, kForeignPage, {}});
            return {};
        } else if (!page.ok && !page.gone) {
            outcome.failed.push_back({kind, url, 0, member_, page.attempts, page.error, {}});
        }
        return std::move(page.body);
    }

    // Every page of a company names its member: in the links to its shop host and to its own
    // contact, profile and member pages.
    bool namesMember(std::string_view body) const {
        return memberGbk_.empty() || FindAtCharStart(body, memberGbk_) != std::string_view::npos;
    }

    PageFetcher& fetcher_;
    RequestOptions& options_;
    const std::string& member_;
    const std::string memberGbk_;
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
