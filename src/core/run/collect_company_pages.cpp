#include "run/collect_company_pages.h"

#include "pages/detail_pages.h"
#include "pages/shop_profile_page.h"
#include "text/event_log.h"
#include "text/gbk.h"
#include "text/gbk_search.h"

namespace corpgather {
namespace {

constexpr char kForeignPage[] = "page without the member id";

// Every page of a company names its member: in the links to its shop host and to its own
// contact, profile and member pages.
bool NamesMember(std::string_view body, const std::string& memberGbk) {
    return memberGbk.empty() || FindAtCharStart(body, memberGbk) != std::string_view::npos;
}

}  // namespace

CompanyPagesJob::CompanyPagesJob(CompanyRecord record, const MarketplaceHosts& hosts)
    : record_(std::move(record)),
      addresses_(BuildCompanyAddresses(record_[CompanyColumn::MemberId], hosts)) {
    switch (ChooseLayout(record_[CompanyColumn::SourceUrl], addresses_)) {
        case PageLayout::Shop:
            moveTo(Step::ShopContact);
            break;
        case PageLayout::Detail:
            moveTo(Step::DetailContact);
            break;
        case PageLayout::None:
            break;
    }
}

void CompanyPagesJob::moveTo(Step step) {
    step_ = step;
    switch (step) {
        case Step::ShopContact:
            next_ = Request{addresses_.shopContact, PageKind::Contact};
            break;
        case Step::ShopProfile:
            next_ = Request{addresses_.shopProfile, PageKind::Profile};
            break;
        case Step::DetailContact:
            next_ = Request{addresses_.detailContact, PageKind::Contact};
            break;
        case Step::DetailProfile:
            next_ = Request{addresses_.detailProfile, PageKind::Profile};
            break;
        case Step::Done:
            next_.reset();
            break;
    }
}

void CompanyPagesJob::take(PageFetch page) {
    if (!next_)
        return;
    // After a stop the record is discarded, so nothing more is fetched for it.
    if (page.aborted) {
        outcome_.stopped = true;
        moveTo(Step::Done);
        return;
    }
    const std::string& member = record_[CompanyColumn::MemberId];
    if (page.ok && !NamesMember(page.body, Utf8ToGbk(member))) {
        // An answer that is no page of the company (a login or captcha page that a throttling
        // marketplace puts in its place) leaves the page missing, not empty: a later run
        // fetches it again. It is not tried again at once, since it answered.
        WriteLog("会员 " + member + " 的页面不是该公司的页面（" + kForeignPage + "）：" +
                 next_->url);
        outcome_.failed.push_back(
            {next_->kind, next_->url, 0, member, page.attempts, kForeignPage, {}});
        page.body.clear();
    } else if (!page.ok && !page.gone) {
        outcome_.failed.push_back(
            {next_->kind, next_->url, 0, member, page.attempts, page.error, {}});
    }
    switch (step_) {
        case Step::ShopContact:
            variant_ = ShopContactVariantOf(page.body);
            if (variant_ == ShopContactVariant::None) {
                moveTo(Step::Done);
                return;
            }
            ReadShopContact(page.body, variant_, record_);
            moveTo(Step::ShopProfile);
            return;
        case Step::ShopProfile:
            ReadShopProfile(page.body, variant_, record_);
            break;
        case Step::DetailContact:
            ReadDetailContact(
                page.body,
                addresses_.memberProfilePrefix + record_[CompanyColumn::MemberId] + ".html",
                record_);
            moveTo(Step::DetailProfile);
            return;
        case Step::DetailProfile:
            ReadDetailProfile(page.body, record_);
            break;
        case Step::Done:
            break;
    }
    moveTo(Step::Done);
}

const RequestOptions& OptionsFor(const CompanyPagesJob::Request& request, RequestOptions& run) {
    if (request.kind == PageKind::Profile)
        run.profileHeaders = true;
    return run;
}

CompanyPages CollectCompanyPages(CompanyRecord& record, const FetchPage& fetch,
                                 RequestOptions& options, const MarketplaceHosts& hosts) {
    CompanyPagesJob job(std::move(record), hosts);
    while (const std::optional<CompanyPagesJob::Request> request = job.next())
        job.take(fetch(request->url, OptionsFor(*request, options)));
    record = std::move(job.record());
    return std::move(job.outcome());
}

}  // namespace corpgather
