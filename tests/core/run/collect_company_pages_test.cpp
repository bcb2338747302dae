// Company pages fetched from the simulator: which pages each layout leads to, with which request
// headers, what a failed page leaves, and that every stored record holds what the simulator
// generated.
#include "run/collect_company_pages.h"

#include <algorithm>
#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/database.h"
#include "support/page_fetcher.h"
#include "support/run_fixture.h"

namespace corpgather::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Names all seven layouts for the simulator's --layouts argument, so the generated companies
// include each one.
const std::vector<std::string> kEveryLayout = {
    "--layouts", "detail=1,titlebar=1,heading=1,site=1,unknown=1,caseshop=1,othershop=1"};

// Returns the document's array or object, so callers pick toArray or toObject by what the endpoint
// sends.
QJsonValue json(const std::string& text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

std::string str(const QJsonValue& value) {
    return value.toString().toStdString();
}

// The record a run stores for a company: its listing values and the page values the
// simulator says its layout carries; the save step's columns are left out.
CompanyRecord expectedRecord(const QJsonObject& company) {
    // Starts from the simulator's stored values and then sets the three listing columns. A column
    // missing from "stored" reads as an empty string, because QJsonValue::toString gives one for
    // an undefined value.
    CompanyRecord record;
    const QJsonObject stored = company["stored"].toObject();
    for (size_t i = 0; i < kCompanyColumnCount; ++i)
        record.values[i] = str(stored[QString::fromUtf8(CompanyColumnName(i).data())]);
    record[CompanyColumn::MemberId] = str(company["memberId"]);
    record[CompanyColumn::CompanyName] = str(company["name"]);
    record[CompanyColumn::SourceUrl] = str(company["sourceUrl"]);
    return record;
}

void expectSameValues(const CompanyRecord& actual, const CompanyRecord& expected) {
    for (size_t i = 0; i < kCompanyColumnCount; ++i)
        EXPECT_EQ(actual.values[i], expected.values[i]) << CompanyColumnName(i);
}

// One logged request, reduced to what the tests compare.
struct Request {
    std::string address;  // host without the port, and target
    // True only when both the GBK Accept-Charset header and the Firefox user agent are present.
    bool profileHeaders;
};

std::vector<Request> requests(SimProcess& sim) {
    std::vector<Request> seen;
    // The simulator's port is erased from each logged host, so addresses are compared without it.
    const std::string port = ":" + std::to_string(sim.port());
    for (const QJsonValue& value :
         json(HttpGet(sim.baseUrl() + "/__sim/requests").body).toArray()) {
        const QJsonObject request = value.toObject();
        std::string host = str(request["host"]);
        host.erase(host.find(port));
        const QJsonObject headers = request["headers"].toObject();
        seen.push_back(
            {host + str(request["target"]),
             str(headers["Accept-Charset"]) == "GBK" &&
                 str(headers["User-Agent"]).find("Firefox/3.6.13") != std::string::npos});
    }
    return seen;
}

std::vector<std::string> addresses(const std::vector<Request>& seen) {
    std::vector<std::string> out;
    for (const Request& request : seen)
        out.push_back(request.address);
    return out;
}

class CompanyPagesTest : public ::testing::Test {
protected:
    // hosts_ gives the marketplace, shop, company and member hosts, each with the simulator's
    // port. The shop entry starts with a dot and carries no member id, while shop pages are
    // requested from hosts such as m1.shop.localhost.
    CompanyPagesTest() : sim_(arguments()) {
        const std::string port = ":" + std::to_string(sim_.port());
        hosts_ = {"127.0.0.1" + port, ".shop.localhost" + port, "company.localhost" + port,
                  "member.localhost" + port};
    }

    static std::vector<std::string> arguments() {
        // Two listing pages of 21 companies give the 42 companies that the layout test walks.
        std::vector<std::string> args = {"--pages", "2", "--per-page", "21"};
        args.insert(args.end(), kEveryLayout.begin(), kEveryLayout.end());
        return args;
    }

    // Reads the simulator's company lists for listing pages 1 and 2. An empty layout keeps every
    // company.
    std::vector<QJsonObject> companies(const std::string& layout = "") {
        std::vector<QJsonObject> found;
        for (int page = 1; page <= 2; ++page) {
            const std::string list =
                HttpGet(sim_.baseUrl() + "/__sim/companies?page=" + std::to_string(page)).body;
            for (const QJsonValue& value : json(list).toArray()) {
                if (layout.empty() || str(value.toObject()["layout"]) == layout)
                    found.push_back(value.toObject());
            }
        }
        return found;
    }

    // Collects one company with a fresh client, as the first company of a run, after the
    // simulator forgot earlier requests and took the fault rule given. Each page is tried once.
    CompanyRecord collect(const QJsonObject& company, const std::string& fault = "",
                          CompanyPages* pages = nullptr) {
        // The reset comes before the fault, so the new rule starts from a clean simulator and
        // requests() later sees only this company's fetches.
        HttpGet(sim_.baseUrl() + "/__sim/reset");
        if (!fault.empty())
            HttpGet(sim_.baseUrl() + "/__sim/fault?" + fault);
        CompanyRecord record;
        record[CompanyColumn::MemberId] = str(company["memberId"]);
        record[CompanyColumn::CompanyName] = str(company["name"]);
        record[CompanyColumn::SourceUrl] = str(company["sourceUrl"]);
        WebClient client;
        // One try per page and no delay; the wait callback always lets the fetch continue.
        PageFetcher fetcher(client, MakeRetryPolicy(1, 0),
                            [](std::chrono::milliseconds) { return true; });
        RequestOptions options;
        // The lambda passes each page request, with the options given for it, on to the fetcher.
        // The test later checks that only the profile request carries the profile headers.
        CompanyPages outcome = CollectCompanyPages(
            record,
            [&](const std::string& url, const RequestOptions& requestOptions) {
                return fetcher.fetch(url, requestOptions);
            },
            options, hosts_);
        // Nothing asks the run to stop, so the outcome must not be marked as stopped.
        EXPECT_FALSE(outcome.stopped);
        if (pages)
            *pages = std::move(outcome);
        return record;
    }

    TempHome home_;
    SimProcess sim_;
    MarketplaceHosts hosts_;
};

// Each company on both pages is collected on its own, and its record must hold exactly what the
// simulator stored for it.
TEST_F(CompanyPagesTest, EachLayoutFetchesItsOwnPagesOnceAndStoresWhatTheyCarry) {
    std::set<std::string> layouts;
    for (const QJsonObject& company : companies()) {
        const std::string m = str(company["memberId"]);
        const std::string layout = str(company["layout"]);
        SCOPED_TRACE(m + " " + layout + " " + str(company["contactVariant"]));
        layouts.insert(layout);
        const CompanyRecord record = collect(company);
        expectSameValues(record, expectedRecord(company));

        // Detail layouts request their pages from the marketplace host and shop layouts from the
        // member's shop host. The unknown and caseshop layouts expect no page request, so pages
        // stays empty for them. The othershop layout expects only its contact page.
        const std::string market = "127.0.0.1/company/detail/";
        const std::string shop = m + ".shop.localhost/athena/";
        std::vector<std::string> pages;
        if (layout == "detail")
            pages = {market + "contact/" + m + ".html", market + "intro/" + m + ".html"};
        else if (layout == "titlebar" || layout == "heading" || layout == "site")
            pages = {shop + "contact/" + m + ".html", shop + "companyprofile/" + m + ".html"};
        else if (layout == "othershop")
            pages = {shop + "contact/" + m + ".html"};
        const std::vector<Request> seen = requests(sim_);
        EXPECT_THAT(addresses(seen), ElementsAreArray(pages));
        // The profile headers go on just before the profile request.
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].profileHeaders, i == 1) << seen[i].address;
    }
    EXPECT_EQ(layouts.size(), 7u) << "42 companies show every layout";
}

// A 503 on every URL containing contact/ fails the contact page on its single try. The detail
// layout still fetches its profile page, and the shop layouts stop there.
TEST_F(CompanyPagesTest, FailedContactPageLeavesItsValuesEmpty) {
    const struct {
        std::string layout;
        size_t requests;  // a shop without its contact page cannot tell its variant
    } cases[] = {{"detail", 2}, {"titlebar", 1}, {"heading", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const QJsonObject company = companies(c.layout).at(0);
        CompanyPages pages;
        const CompanyRecord record =
            collect(company, "kind=status&param=503&match=contact/", &pages);
        EXPECT_EQ(requests(sim_).size(), c.requests);
        // The failed page is kept for a later run; the profile page fetched is not.
        ASSERT_EQ(pages.failed.size(), 1u);
        EXPECT_EQ(pages.failed[0].kind, PageKind::Contact);
        EXPECT_EQ(pages.failed[0].memberId, str(company["memberId"]));
        EXPECT_EQ(pages.failed[0].url, str(company["contactPageUrl"]));
        // One try, because the policy allows just one.
        EXPECT_EQ(pages.failed[0].attempts, 1);
        CompanyRecord expected = expectedRecord(company);
        // From Contact on, the detail layout loses only the columns before Introduction, which
        // come from the contact page. Shop layouts lose them all, because their profile page is
        // never fetched.
        for (size_t i = static_cast<size_t>(CompanyColumn::Contact); i < kCompanyColumnCount; ++i) {
            const auto column = static_cast<CompanyColumn>(i);
            if (c.requests == 1 || column < CompanyColumn::Introduction)
                expected[column].clear();
        }
        expectSameValues(record, expected);
    }
    // The failed try is logged with its status.
    EXPECT_THAT(home_.readFile("Log.txt"), HasSubstr("503"));
}

// Bad GBK is served on the profile page only. The introduction holds U+FFFD and differs from the
// stored text, and the contact page's values are left as stored.
TEST_F(CompanyPagesTest, InvalidGbkInAPageReachesTheRecordAsReplacementCharacters) {
    const QJsonObject company = companies("heading").at(0);
    const CompanyRecord record = collect(company, "kind=badgbk&match=companyprofile/");
    const std::string introduction = str(company["stored"].toObject()["公司介绍"]);
    EXPECT_THAT(record[CompanyColumn::Introduction], HasSubstr("\xEF\xBF\xBD"));
    EXPECT_NE(record[CompanyColumn::Introduction], introduction);
    EXPECT_EQ(record[CompanyColumn::Contact], str(company["stored"].toObject()["联系人"]));
}

// A task over every layout, collected by a run and read back from the database.
TEST(CompanyRecords, EveryStoredRecordHoldsWhatTheSimulatorGenerated) {
    // Three listing pages of 14 companies give the 42 rows expected below.
    std::vector<std::string> args = {"--pages", "3", "--per-page", "14"};
    args.insert(args.end(), kEveryLayout.begin(), kEveryLayout.end());
    SimulatedMarket market(args);
    RecordingObserver observer;
    // Three listing pages starting at page 1. The third argument is the source text that every row
    // must carry in SearchSource.
    const int id = market.addTask(market.listingUrl(1), 3, "阿里巴巴");
    ASSERT_EQ(market.runToEnd(id, observer), RunOutcome::Finished);

    Query row;
    // Reads this task's rows in the order they were inserted. Each row's member column is used to
    // fetch the simulator's dump for that company.
    ASSERT_TRUE(OpenSQL(
        row, "SELECT * FROM Company WHERE SearchID=" + std::to_string(id) + " ORDER BY ID"));
    size_t rows = 0;
    for (; !row.eof(); row.next(), ++rows) {
        const std::string m = row.fieldText("会员帐号");
        SCOPED_TRACE(m);
        const HttpResult dump = HttpGet(market.sim().baseUrl() + "/__sim/company/" + m);
        ASSERT_EQ(dump.status, 200);
        CompanyRecord stored;
        for (size_t i = 0; i < kCompanyColumnCount; ++i)
            stored.values[i] = row.fieldText(std::string(CompanyColumnName(i)));
        CompanyRecord expected = expectedRecord(json(dump.body).toObject());
        // SearchTime is set when the record is saved, so it is copied from the row and only
        // checked to be non-empty.
        expected[CompanyColumn::SearchTime] = stored[CompanyColumn::SearchTime];
        expected[CompanyColumn::SearchSource] = "阿里巴巴";
        expectSameValues(stored, expected);
        EXPECT_THAT(stored[CompanyColumn::SearchTime], Not(IsEmpty()));
    }
    EXPECT_EQ(rows, 42u);

    // Before the first profile request the run sends the client's own headers, from it on
    // the profile headers, listing pages included.
    const std::vector<Request> seen = requests(market.sim());
    // The first request for an intro or companyprofile page marks where the profile headers begin.
    const auto firstProfile = std::find_if(seen.begin(), seen.end(), [](const Request& r) {
        return r.address.find("/intro/") != std::string::npos ||
               r.address.find("/companyprofile/") != std::string::npos;
    });
    ASSERT_NE(firstProfile, seen.end());
    for (auto request = seen.begin(); request != seen.end(); ++request)
        EXPECT_EQ(request->profileHeaders, request >= firstProfile) << request->address;
    // Makes sure some listing requests do follow the first profile request, so the header check
    // above actually covers listing pages.
    EXPECT_GT(std::count_if(firstProfile, seen.end(),
                            [](const Request& r) {
                                return r.address.find("beginPage=") != std::string::npos;
                            }),
              0);
}

}  // namespace
}  // namespace corpgather::test
