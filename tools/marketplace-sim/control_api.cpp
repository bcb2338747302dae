/*
 * Serves the simulator's /__sim/ control endpoints. It turns the catalog, router, fault book,
 * request log, in-flight counter and per-host load into JSON answers. handle strips the prefix and
 * dispatches on the rest of the path. Fault rules parsed from the query go into the FaultBook, and
 * reset clears the added rules, the log and the host peaks. The company, companies and listing
 * endpoints render each company through CompanyJson. Every answer, success or error, is a JSON
 * body.
 */
#include "control_api.h"

#include <charconv>
#include <string_view>

#include <httplib.h>

#include "company_pages.h"
#include "json_out.h"
#include "query_fields.h"

namespace marketsim {

namespace {

// Control answers are UTF-8 JSON, unlike the simulated pages, which go out with the GBK content
// type.
constexpr const char* kJson = "application/json; charset=utf-8";

void Answer(httplib::Response& response, int status, std::string json) {
    response.status = status;
    response.set_content(std::move(json), kJson);
}

// Errors share one shape: {"error": reason} with the given status.
void Fail(httplib::Response& response, int status, std::string_view reason) {
    Answer(response, status, JsonObject().add("error", reason).str());
}

// Only shops have a contact variant.
std::string_view ContactVariantName(const Company& company) {
    // Non-shop layouts report an empty name, so the JSON field is blank for them.
    if (!UsesShopPages(company.layout))
        return {};
    // The return after the switch also covers any value outside the three listed.
    switch (company.contactVariant) {
        case ContactVariant::titlebar:
            return "titlebar";
        case ContactVariant::heading:
            return "heading";
        case ContactVariant::other:
            break;
    }
    return "other";
}

}  // namespace

// facts holds the generated columns, and stored holds what StoredFacts derives from the company's
// pages. Both are added with addRaw so they nest as objects instead of quoted strings.
std::string CompanyJson(const Company& company) {
    JsonObject facts;
    for (const auto& [column, value] : company.facts)
        facts.add(column, value);
    JsonObject stored;
    for (const auto& [column, value] : StoredFacts(company))
        stored.add(column, value);
    return JsonObject()
        .add("memberId", company.memberId)
        .add("index", company.index)
        .add("page", company.page)
        .add("name", company.name)
        .add("layout", LayoutName(company.layout))
        .add("contactVariant", ContactVariantName(company))
        .add("memberType", company.memberType)
        .add("sourceUrl", company.sourceUrl)
        .add("contactPageUrl", company.contactPageUrl)
        .add("profilePageUrl", company.profilePageUrl)
        .addRaw("facts", facts.str())
        .addRaw("stored", stored.str())
        .str();
}

// Only references are kept. Every referenced object must outlive this ControlApi.
ControlApi::ControlApi(const CompanyCatalog& catalog, SimRouter& router, FaultBook& faults,
                       RequestLog& log, const std::atomic<long long>& active, HostLoad& hostLoad)
    : catalog_(catalog),
      router_(router),
      faults_(faults),
      log_(log),
      active_(active),
      hostLoad_(hostLoad) {}

// Only plain http addresses are accepted. The host is everything up to the first slash, the target
// is the rest ("/" when there is no slash), and the path is the target up to '?'. The router gets
// both the path and the full target so it can read the query.
void ControlApi::answerListing(std::string_view address, httplib::Response& response) {
    constexpr std::string_view kScheme = "http://";
    if (!address.starts_with(kScheme))
        return Fail(response, 400, "listing needs url=http://...");
    address.remove_prefix(kScheme.size());
    const std::size_t slash = address.find('/');
    const std::string_view host = address.substr(0, slash);
    const std::string_view target =
        slash == std::string_view::npos ? std::string_view("/") : address.substr(slash);
    const std::string_view path = target.substr(0, target.find('?'));
    const std::optional<ListingContents> contents = router_.listing(HostName(host), path, target);
    if (!contents)
        return Fail(response, 404, "no listing at that address");
    std::vector<std::string> items;
    for (const Company& company : contents->companies)
        items.push_back(CompanyJson(company));
    // The listing's totals come back with each listed company rendered like the company endpoint.
    Answer(response, 200,
           JsonObject()
               .add("total", contents->total)
               .add("pages", contents->pages)
               .add("beginPage", contents->beginPage)
               .addRaw("companies", JsonArray(items))
               .str());
}

void ControlApi::handle(const httplib::Request& request, httplib::Response& response) {
    // std::size of a string literal counts the terminating NUL, so subtracting 1 gives the
    // 7-character prefix length. Requests reach here only with paths starting "/__sim/".
    const std::string_view path = std::string_view(request.path).substr(std::size("/__sim/") - 1);
    // MakeFaultRule's message becomes the 400 body when the query does not form a valid rule.
    if (path == "fault") {
        std::string error;
        std::optional<FaultRule> rule = MakeFaultRule(QueryFields(request.target), error);
        if (!rule)
            return Fail(response, 400, error);
        faults_.add(std::move(*rule));
        return Answer(response, 200, JsonObject().add("ok", "fault added").str());
    }
    if (path == "reset") {
        // Only rules added since start are dropped; the start rules stay.
        faults_.clearAdded();
        log_.clear();
        hostLoad_.clear();
        return Answer(response, 200, JsonObject().add("ok", "reset").str());
    }
    if (path == "requests")
        return Answer(response, 200, log_.json());
    if (path == "stats") {
        return Answer(
            response, 200,
            JsonObject().add("requests", log_.count()).add("active", active_.load()).str());
    }
    if (path == "hosts")
        return Answer(response, 200, JsonObject().addRaw("peak", hostLoad_.peaksJson()).str());
    // Everything after "company/" is taken as the member id. An id the catalog does not hold gives
    // 404.
    if (path.starts_with("company/")) {
        const std::optional<Company> company =
            catalog_.find(path.substr(std::size("company/") - 1));
        if (!company)
            return Fail(response, 404, "no such company");
        return Answer(response, 200, CompanyJson(*company));
    }
    if (path == "companies") {
        int page = 0;
        const std::string value = request.get_param_value("page");
        // A missing page parameter, an empty value or trailing text such as "2x" all fail the
        // whole-string parse and give 400. A page past the last yields an empty array.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), page);
        if (error != std::errc() || end != value.data() + value.size()) {
            return Fail(response, 400, "companies needs page=N");
        }
        std::vector<std::string> items;
        for (const Company& company : catalog_.page(page))
            items.push_back(CompanyJson(company));
        return Answer(response, 200, JsonArray(items));
    }
    if (path == "listing") {
        // The first url field is used and any later ones are ignored.
        for (const auto& [name, value] : QueryFields(request.target)) {
            if (name == "url")
                return answerListing(value, response);
        }
        return Fail(response, 400, "listing needs url=ADDRESS");
    }
    // Any other path under /__sim/ gives 404.
    Fail(response, 404, "unknown control endpoint");
}

}  // namespace marketsim
