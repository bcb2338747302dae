/*
 * Decides which simulated page a request names and produces it. route turns the host, path and
 * query into a PageRef through resolve, which dispatches on the lower-cased host to the market,
 * shop, company-site or member-profile rules. It then either renders the page or takes it from a
 * cache of uncorrupted listing pages guarded by cacheMutex_, and search requests skip both steps.
 * listing reports which companies a listing address holds, without rendering. The 404 page is
 * built once in the constructor and shared by every miss.
 */
#include "sim_router.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "listing_page.h"

namespace marketsim {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The member id of a path "<prefix><member>.html", or empty.
std::string_view MemberIn(std::string_view path, std::string_view prefix) {
    if (!path.starts_with(prefix) || !path.ends_with(".html"))
        return {};
    return path.substr(prefix.size(), path.size() - prefix.size() - 5);
}

// The number after "beginPage=" in the query, or -1 when there is none.
int BeginPage(std::string_view target) {
    const std::size_t query = target.find('?');
    if (query == std::string_view::npos)
        return -1;
    constexpr std::string_view kKey = "beginPage=";
    std::size_t at = target.find(kKey, query);
    // A match always lies after the '?', since the key does not start with '?', so reading at - 1
    // stays inside target.
    while (at != std::string_view::npos && target[at - 1] != '?' && target[at - 1] != '&') {
        at = target.find(kKey, at + 1);
    }
    if (at == std::string_view::npos)
        return -1;
    const char* begin = target.data() + at + kKey.size();
    int page = -1;
    const auto [end, error] = std::from_chars(begin, target.data() + target.size(), page);
    if (error != std::errc() || (end != target.data() + target.size() && *end != '&'))
        return -1;
    return page;
}

std::shared_ptr<const SimPage> MakePage(int status, std::string body) {
    return std::make_shared<const SimPage>(SimPage{status, std::move(body)});
}

}  // namespace

// Only a colon with no ']' after it starts a port, so "[::1]" stays whole while "[::1]:8080"
// becomes "[::1]", and "Shop.Localhost:80" becomes "shop.localhost".
std::string HostName(std::string_view hostHeader) {
    const std::size_t colon = hostHeader.rfind(':');
    if (colon != std::string_view::npos && hostHeader.find(']', colon) == std::string_view::npos) {
        hostHeader = hostHeader.substr(0, colon);
    }
    return Lower(hostHeader);
}

SimRouter::SimRouter(const CompanyCatalog& catalog, long long total)
    : catalog_(catalog),
      total_(total),
      market_(Lower(catalog.config().hosts.market)),
      shopSuffix_(Lower(catalog.config().hosts.shopSuffix)),
      companySite_(Lower(catalog.config().hosts.companySite)),
      memberProfile_(Lower(catalog.config().hosts.memberProfile)),
      search_(catalog) {
    GbkPageWriter page;
    page.markup(
        "<html><head><title>404 Not Found</title></head><body>"
        "<h1>404 Not Found</h1><p>您访问的页面不存在。</p></body></html>\n");
    missing_ = MakePage(404, page.take());
}

// The member comes from the host name and is never empty. MemberIn gives an empty id on a
// mismatch, so a contact or profile path naming another member falls through to a miss.
SimRouter::PageRef SimRouter::resolveShop(std::string_view member, std::string_view path) const {
    using Kind = PageRef::Kind;
    const std::optional<Company> company = catalog_.find(member);
    if (!company || !UsesShopPages(company->layout))
        return {};
    if (path == "/")
        return {Kind::company, company->index, CompanyPageKind::home};
    if (MemberIn(path, "/athena/contact/") == member) {
        return {Kind::company, company->index, CompanyPageKind::contact};
    }
    if (MemberIn(path, "/athena/companyprofile/") == member) {
        return {Kind::company, company->index, CompanyPageKind::profile};
    }
    return {};
}

SimRouter::PageRef SimRouter::resolveMarket(std::string_view path, std::string_view target) const {
    using Kind = PageRef::Kind;
    const struct {
        std::string_view prefix;
        Layout layout;
        CompanyPageKind page;
    } kCompanyPaths[] = {
        {"/company/detail/contact/", Layout::detail, CompanyPageKind::contact},
        {"/company/detail/intro/", Layout::detail, CompanyPageKind::profile},
        {"/company/detail/", Layout::detail, CompanyPageKind::home},
        {"/offer/", Layout::unknown, CompanyPageKind::home},
    };
    // The first prefix yielding a member with no '/' decides the address. If that member is
    // unknown or has the wrong layout, the result is a miss and never a listing, even when the
    // query has a beginPage. Nested ids such as "contact/x" are skipped, so a longer prefix is
    // still tried.
    for (const auto& known : kCompanyPaths) {
        const std::string_view member = MemberIn(path, known.prefix);
        if (member.empty() || member.find('/') != std::string_view::npos)
            continue;
        const std::optional<Company> company = catalog_.find(member);
        if (company && company->layout == known.layout) {
            return {Kind::company, company->index, known.page};
        }
        return {};
    }
    // Any other market path with a non-negative beginPage is a listing. A negative or absent value
    // is a miss.
    const int page = BeginPage(target);
    if (page < 0)
        return {};
    return {Kind::listing, page};
}

SimRouter::PageRef SimRouter::resolve(std::string_view host, std::string_view path,
                                      std::string_view target) const {
    using Kind = PageRef::Kind;
    if (host == market_)
        return resolveMarket(path, target);
    // The shop rule needs at least one character before the suffix, so the bare suffix itself is
    // no shop.
    if (host.size() > shopSuffix_.size() && host.ends_with(shopSuffix_)) {
        return resolveShop(host.substr(0, host.size() - shopSuffix_.size()), path);
    }
    if (host == companySite_) {
        const std::optional<Company> company = catalog_.find(MemberIn(path, "/athena/"));
        if (company && company->layout == Layout::site) {
            return {Kind::company, company->index, CompanyPageKind::home};
        }
    } else if (host == memberProfile_) {
        // A member profile is served for a company of any layout, unlike the company-site host,
        // which needs the site layout.
        const std::optional<Company> company = catalog_.find(MemberIn(path, "/user/"));
        if (company)
            return {Kind::company, company->index, CompanyPageKind::memberProfile};
    }
    return {};
}

std::shared_ptr<const SimPage> SimRouter::render(const PageRef& ref, Corruption corruption) const {
    switch (ref.kind) {
        case PageRef::Kind::listing:
            return MakePage(200, ListingPage(catalog_, ref.number, total_, corruption));
        case PageRef::Kind::company:
            return MakePage(200, CompanyPage(catalog_.company(ref.number), ref.companyPage,
                                             catalog_.config().hosts, corruption));
        case PageRef::Kind::missing:
            break;
    }
    return missing_;
}

std::optional<ListingContents> SimRouter::listing(std::string_view host, std::string_view path,
                                                  std::string_view target) {
    if (host != market_)
        return std::nullopt;
    if (path == kSearchPath)
        return search_.contents(ParseSearchQuery(target));
    const PageRef ref = resolveMarket(path, target);
    if (ref.kind != PageRef::Kind::listing)
        return std::nullopt;
    ListingContents contents{total_, catalog_.config().pages, ref.number, {}};
    // Pages are gathered from the requested one through the last. beginPage=0 starts at page 1,
    // and a page past the last gives an empty company list. For example, page 3 of 10 collects
    // pages 3 to 10.
    for (int page = std::max(ref.number, 1); page <= catalog_.config().pages; ++page) {
        for (Company& company : catalog_.page(page))
            contents.companies.push_back(std::move(company));
    }
    return contents;
}

std::shared_ptr<const SimPage> SimRouter::route(std::string_view host, std::string_view path,
                                                std::string_view target, Corruption corruption) {
    // Search pages are made afresh: their company sets are kept, and a page costs little.
    if (host == market_ && path == kSearchPath)
        return MakePage(200, search_.page(ParseSearchQuery(target), corruption));
    const PageRef ref = resolve(host, path, target);
    if (ref.kind == PageRef::Kind::missing)
        return missing_;
    // Pages past the last are rendered but never cached, so arbitrary beginPage values cannot grow
    // the cache.
    const bool pastLastPage =
        ref.kind == PageRef::Kind::listing && ref.number > catalog_.config().pages;
    // A company's pages are asked for about once per run and, made from surroundings built
    // once, cost little to make again; caching thousands of them would only hold memory.
    if (corruption != Corruption::none || pastLastPage || ref.kind == PageRef::Kind::company)
        return render(ref, corruption);
    // The key joins kind, number and company page. A listing's kind is 0, so page 3 gives "0:3:"
    // followed by the company-page value.
    const std::string key = std::to_string(static_cast<int>(ref.kind)) + ":" +
                            std::to_string(ref.number) + ":" +
                            std::to_string(static_cast<int>(ref.companyPage));
    {
        std::lock_guard lock(cacheMutex_);
        if (const auto found = cache_.find(key); found != cache_.end())
            return found->second;
    }
    // Rendered outside the lock so that other threads keep being served; a page rendered twice
    // by two racing threads is byte-identical, so either copy may win.
    std::shared_ptr<const SimPage> page = render(ref, corruption);
    std::lock_guard lock(cacheMutex_);
    // When two threads race, emplace keeps the first page stored, and both callers return that
    // one.
    return cache_.emplace(key, std::move(page)).first->second;
}

}  // namespace marketsim
