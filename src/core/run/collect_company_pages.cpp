#include "run/collect_company_pages.h"

#include "fetch/page_fetch.h"
#include "pages/company_addresses.h"
#include "pages/detail_pages.h"
#include "pages/shop_contact_page.h"
#include "pages/shop_profile_page.h"

namespace corpgather {
namespace {

// The profile headers go on before the first profile request and stay on for the rest of the
// run, listing pages included: that is what the marketplace has always seen of a run.
std::string fetchProfilePage(WebClient& client, RequestOptions& options, const std::string& url) {
    options.profileHeaders = true;
    return FetchPageOrLog(client, url, options);
}

// After a fetch of an aborted client the run is being stopped and discards the record.
void collectShopPages(CompanyRecord& record, WebClient& client, RequestOptions& options,
                      const CompanyAddresses& at) {
    const std::string contact = FetchPageOrLog(client, at.shopContact, options);
    if (client.isAborted())
        return;
    const ShopContactVariant variant = ShopContactVariantOf(contact);
    if (variant == ShopContactVariant::None)
        return;
    ReadShopContact(contact, variant, record);
    const std::string profile = fetchProfilePage(client, options, at.shopProfile);
    if (client.isAborted())
        return;
    ReadShopProfile(profile, variant, record);
}

void collectDetailPages(CompanyRecord& record, WebClient& client, RequestOptions& options,
                        const CompanyAddresses& at) {
    const std::string contact = FetchPageOrLog(client, at.detailContact, options);
    if (client.isAborted())
        return;
    ReadDetailContact(contact, at.memberProfilePrefix + record[CompanyColumn::MemberId] + ".html",
                      record);
    const std::string profile = fetchProfilePage(client, options, at.detailProfile);
    if (client.isAborted())
        return;
    ReadDetailProfile(profile, record);
}

}  // namespace

void CollectCompanyPages(CompanyRecord& record, WebClient& client, RequestOptions& options,
                         const MarketplaceHosts& hosts) {
    const CompanyAddresses addresses =
        BuildCompanyAddresses(record[CompanyColumn::MemberId], hosts);
    switch (ChooseLayout(record[CompanyColumn::SourceUrl], addresses)) {
        case PageLayout::Shop:
            collectShopPages(record, client, options, addresses);
            break;
        case PageLayout::Detail:
            collectDetailPages(record, client, options, addresses);
            break;
        case PageLayout::None:
            break;
    }
}

}  // namespace corpgather
