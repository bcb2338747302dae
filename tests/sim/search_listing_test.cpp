// The company search of marketplace-sim: the listing of a query, read by the engine's own
// readers, holds exactly the catalogue's companies that match it, on as many pages as its
// markers say; its filter and pager links lead to the listings they name; the listing
// endpoint says what a run over an address collects.
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "pages/listing_counts.h"
#include "pages/listing_entries.h"
#include "support/sim_json.h"
#include "support/sim_process.h"
#include "text/url_params.h"

namespace corpgather::test {
namespace {

// Must match "--per-page 5" in kSimArgs. With 12 pages, the catalogue holds 60 companies, which is
// what the "everything" case and the catalogue listing expect.
constexpr int kPerPage = 5;
const std::vector<std::string> kSimArgs = {"--seed", "5", "--pages", "12", "--per-page", "5"};

// An empty field adds no filter for that field.
struct Query {
    std::string keywords{}, province{}, category{}, memberType{};
};

// A value as the marketplace's GBK form sends it; bytes that are no UTF-8 go as they are.
std::string Percent(const std::string& text) {
    // EncodeGbk throws invalid_argument on input that is not UTF-8. In that case the raw bytes are
    // percent-encoded instead, so "\xFF\xFF" is sent as %FF%FF.
    std::string bytes = text;
    try {
        bytes = EncodeGbk(text);
    } catch (const std::invalid_argument&) {
    }
    return QByteArray::fromStdString(bytes).toPercentEncoding().toStdString();
}

// All four filters are always sent, including the empty ones.
std::string SearchAddress(const SimProcess& sim, const Query& q, int beginPage) {
    return sim.baseUrl() + "/search/company_search.htm?keywords=" + Percent(q.keywords) +
           "&province=" + Percent(q.province) + "&category=" + Percent(q.category) +
           "&memberType=" + Percent(q.memberType) + "&beginPage=" + std::to_string(beginPage) +
           "&n=y";
}

// The address is percent-encoded as a single url parameter. The status is returned through the
// pointer, and a body that is not JSON gives an empty object.
QJsonObject ListingEndpoint(const SimProcess& sim, const std::string& address, long* status) {
    const HttpResult result =
        HttpGet(sim.baseUrl() + "/__sim/listing?url=" +
                QUrl::toPercentEncoding(QString::fromStdString(address)).toStdString());
    *status = result.status;
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
}

std::vector<std::string> MemberIds(const QJsonArray& companies) {
    std::vector<std::string> ids;
    for (const QJsonValue& company : companies)
        ids.push_back(Str(company.toObject()["memberId"]));
    return ids;
}

bool Contains(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

// What the search is meant to select, written from the facts the simulator reports.
bool Wanted(const Query& q, const QJsonObject& company) {
    const QJsonObject facts = company["facts"].toObject();
    const std::string industries = Str(facts["主营行业"]);
    if (!q.province.empty() && Str(facts["省份"]) != q.province)
        return false;
    if (!q.category.empty() && industries != q.category &&
        !industries.starts_with(q.category + "  ") && !industries.ends_with("  " + q.category))
        return false;
    if (!q.memberType.empty() && Str(company["memberType"]) != q.memberType)
        return false;
    return q.keywords.empty() || Contains(Str(company["name"]), q.keywords) ||
           Contains(Str(facts["主营产品"]), q.keywords) || Contains(industries, q.keywords);
}

std::vector<std::string> WantedIds(const SimProcess& sim, const Query& q) {
    std::vector<std::string> ids;
    for (int page = 1; page <= 12; ++page) {
        for (const QJsonValue& value : SimCompanies(sim, page)) {
            if (Wanted(q, value.toObject()))
                ids.push_back(Str(value.toObject()["memberId"]));
        }
    }
    return ids;
}

std::vector<std::string> EntryIds(const std::string& page) {
    std::vector<std::string> ids;
    // Entries are read with the engine's own cursor, so the test sees what a run would collect.
    ListingCursor cursor(page);
    ListingEntry entry;
    while (cursor.next(entry))
        ids.push_back(entry.memberId);
    return ids;
}

// The address a link of the page with the given text leads to.
std::string LinkTo(const SimProcess& sim, const std::string& gbkPage, const std::string& text) {
    const std::string page = DecodeGbk(gbkPage).value_or("");
    std::smatch match;
    // The link text is placed into the pattern unescaped. The href is a path, so it is appended to
    // the simulator's base address after each &amp; is turned back into &.
    if (!std::regex_search(page, match, std::regex("<a href=\"([^\"]*)\"[^>]*>" + text + "</a>")))
        return {};
    return sim.baseUrl() + std::regex_replace(match[1].str(), std::regex("&amp;"), "&");
}

TEST(SearchListing, ListsExactlyTheMatchingCompaniesOverItsPages) {
    SimProcess sim(kSimArgs);
    const struct {
        const char* name;
        Query query;
        std::size_t atLeast;  // keeps each case meaningful for this seed
    } cases[] = {
        {"everything", {}, 60},
        {"keyword in names", {"电子科技"}, 1},
        {"keyword in products", {"T恤"}, 1},
        {"area", {"", "浙江"}, kPerPage + 1},
        {"industry", {"", "", "服装"}, 1},
        {"membership", {"", "", "", "普通会员"}, kPerPage + 1},
        {"keyword and area", {"有限", "广东"}, kPerPage + 1},
        {"nothing matches", {"不存在的词"}, 0},
        {"value that is no GBK", {"\xFF\xFF"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> wanted = WantedIds(sim, c.query);
        EXPECT_GE(wanted.size(), c.atLeast);
        // This is the page count rounded up: for example, 11 wanted companies on pages of 5 give 3
        // pages, and 0 give 0.
        const int pages = static_cast<int>((wanted.size() + kPerPage - 1) / kPerPage);

        std::vector<std::string> listed;
        // One page past the last is also fetched. It must list nothing, yet still report the same
        // totals.
        for (int page = 1; page <= pages + 1; ++page) {
            const HttpResult result = HttpGet(SearchAddress(sim, c.query, page));
            ASSERT_EQ(result.status, 200);
            ASSERT_TRUE(DecodeGbk(result.body).has_value());
            const ListingCounts counts = ReadListingCounts(result.body);
            // The counts are read as text, so they are compared with their decimal forms.
            EXPECT_EQ(counts.totalNum, std::to_string(wanted.size()));
            EXPECT_EQ(counts.totalPage, std::to_string(pages));
            const std::vector<std::string> ids = EntryIds(result.body);
            EXPECT_LE(ids.size(), static_cast<std::size_t>(kPerPage));
            EXPECT_EQ(ids.empty(), page > pages) << "page " << page;
            listed.insert(listed.end(), ids.begin(), ids.end());
        }
        EXPECT_EQ(listed, wanted);
    }
}

TEST(SearchListing, FilterAndPagerLinksLeadToTheListingsTheyName) {
    SimProcess sim(kSimArgs);
    const Query start{"有限"};
    const HttpResult first = HttpGet(SearchAddress(sim, start, 1));
    ASSERT_EQ(first.status, 200);

    const struct {
        const char* link;
        Query query;
        int beginPage;
    } cases[] = {
        {"浙江", {"有限", "浙江"}, 1},
        {"普通会员", {"有限", "", "", "普通会员"}, 1},
        {"下一页", start, 2},
        {"3", start, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string address = LinkTo(sim, first.body, c.link);
        ASSERT_FALSE(address.empty());
        EXPECT_EQ(GetUrlParamInt(address, "beginPage="), c.beginPage) << address;
        const std::vector<std::string> wanted = WantedIds(sim, c.query);
        // The link's page starts at index (beginPage - 1) × 5. For example, page 3 expects
        // wanted[10] up to wanted[14], or fewer at the end.
        const std::size_t from = static_cast<std::size_t>(c.beginPage - 1) * kPerPage;
        ASSERT_GT(wanted.size(), from);
        const std::vector<std::string> expected(
            wanted.begin() + static_cast<long>(from),
            wanted.begin() + static_cast<long>(std::min(wanted.size(), from + kPerPage)));
        EXPECT_EQ(EntryIds(HttpGet(address).body), expected);
    }
    // The first page must have no 上一页 link.
    EXPECT_TRUE(LinkTo(sim, first.body, "上一页").empty()) << "the first page has no previous";
}

TEST(SearchListing, EndpointSaysWhatARunOverTheAddressCollects) {
    SimProcess sim(kSimArgs);
    const Query area{"", "广东"};
    const std::vector<std::string> wanted = WantedIds(sim, area);
    ASSERT_GT(wanted.size(), static_cast<std::size_t>(kPerPage));
    // A catalogue listing ignores its keywords: starting from page 11, the endpoint gives the
    // companies of catalogue pages 11 and 12, with 60 in total over 12 pages.
    const std::string fixed = sim.baseUrl() + "/company/company_search.htm?keywords=abc&beginPage=";
    std::vector<std::string> fixedFrom11;
    for (int page = 11; page <= 12; ++page) {
        const std::vector<std::string> ids = MemberIds(SimCompanies(sim, page));
        fixedFrom11.insert(fixedFrom11.end(), ids.begin(), ids.end());
    }
    const struct {
        const char* name;
        std::string address;
        long status;
        std::vector<std::string> companies;
        long long total;
        int pages;
    } cases[] = {
        {"search from its first page", SearchAddress(sim, area, 1), 200, wanted,
         static_cast<long long>(wanted.size()),
         static_cast<int>((wanted.size() + kPerPage - 1) / kPerPage)},
        {"search from its second page", SearchAddress(sim, area, 2), 200,
         std::vector<std::string>(wanted.begin() + kPerPage, wanted.end()),
         static_cast<long long>(wanted.size()),
         static_cast<int>((wanted.size() + kPerPage - 1) / kPerPage)},
        {"catalogue listing", fixed + "11&n=y", 200, fixedFrom11, 60, 12},
        {"company page", sim.baseUrl() + "/company/detail/m5x1.html", 404, {}, 0, 0},
        {"another host",
         sim.url("m5x1.shop.localhost", "/search/company_search.htm"),
         404,
         {},
         0,
         0},
        {"no address", "company_search.htm", 400, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long status = 0;
        const QJsonObject listing = ListingEndpoint(sim, c.address, &status);
        EXPECT_EQ(status, c.status);
        // For refused addresses, only the status is checked.
        if (c.status != 200)
            continue;
        EXPECT_EQ(MemberIds(listing["companies"].toArray()), c.companies);
        EXPECT_EQ(listing["total"].toInteger(), c.total);
        EXPECT_EQ(listing["pages"].toInt(), c.pages);
    }
}

}  // namespace
}  // namespace corpgather::test
