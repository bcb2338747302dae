// Every fault the simulator can put on a response, on every kind of page a run fetches. Whatever
// the fault, the run ends (a page that never answers is given up after the time-out), writes one
// log line per failed try, stores each company once and never a blank row, keeps Num equal to
// its rows and leaves the task unfinished while a page is missing; a second run, the fault
// gone, finishes the task with what the first one missed.
#include <array>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"
#include "support/watchdog.h"

namespace corpgather::test {
namespace {

using namespace std::chrono_literals;

constexpr int kTries = 2;        // TryNum of these runs
constexpr int kResultPages = 3;  // the fault is on page 2 or on its first company
constexpr int kPerPage = 3;
constexpr auto kRunLimit = 60s;  // far beyond the tries and time-outs of one run: a hang

// The columns each company page fills (the listing fills 会员帐号, 公司名称 and 源网址).
const std::set<std::string> kContactColumns = {"联系人",   "称呼", "职位", "电话",
                                               "移动电话", "传真", "邮编", "公司网站",
                                               "地址",     "省份", "城市"};
const std::set<std::string> kProfileColumns = {
    "公司介绍",     "主营产品",    "主营行业", "企业类型", "经营模式",
    "注册资本",     "注册地址",    "员工人数", "成立时间", "法人代表",
    "管理体系认证", "是否提供OEM", "研发人数", "厂房面积", "注册信息"};

enum class Target { Listing, Contact, Profile };

// A page a run fetches. The unknown and caseshop layouts lead to no company page, and a shop
// whose contact page has neither known form to no profile page.
struct PageColumn {
    const char* name;
    const char* layouts;  // the simulator's companies
    Target kind;
};

constexpr PageColumn kColumns[] = {
    {"listing", "detail=1,titlebar=1,heading=1,site=1,othershop=1,unknown=1", Target::Listing},
    {"detail_contact", "detail=1", Target::Contact},
    {"detail_profile", "detail=1", Target::Profile},
    {"titlebar_contact", "titlebar=1", Target::Contact},
    {"titlebar_profile", "titlebar=1", Target::Profile},
    {"heading_contact", "heading=1", Target::Contact},
    {"heading_profile", "heading=1", Target::Profile},
    {"site_contact", "site=1", Target::Contact},
    {"site_profile", "site=1", Target::Profile},
    {"othershop_contact", "othershop=1", Target::Contact},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

// What becomes of the page that meets the fault.
enum Then {
    Take,  // read as if nothing had happened
    Flaw,  // read as it came: bytes GBK lacks read as U+FFFD, text after a zero byte is not read
    Gone,  // logged and not asked for again: its values stay empty, the task is finished
    Miss,  // kept as a failed page: the task is unfinished until a later run gets the page
};

struct Fault {
    const char* name;
    const char* rule;  // as /__sim/fault takes it
    int failedTries;   // log lines of a page that is Gone or Miss
};

constexpr Fault kFaults[] = {
    {"latency", "kind=latency&param=300", 0},
    {"status404", "kind=status&param=404", 1},
    {"status403", "kind=status&param=403", 1},
    {"status503", "kind=status&param=503", kTries},
    {"status429", "kind=status&param=429&retryafter=0", kTries},
    {"reset", "kind=reset", kTries},
    {"truncate", "kind=truncate", kTries},
    {"drip", "kind=drip&param=10", 0},
    {"hang", "kind=hang", kTries},
    {"oversize", "kind=oversize", 1},
    {"badgbk", "kind=badgbk", 0},
    {"nul", "kind=nul", 1},
    {"login", "kind=login", 1},
};

// The matrix: a row per fault of kFaults, a column per page of kColumns.
// clang-format off
constexpr Then kMatrix[][kColumnCount] = {
    //               list  detail      titlebar    heading     site        other
    //               page  cont  prof  cont  prof  cont  prof  cont  prof  cont
    /* latency   */ {Take, Take, Take, Take, Take, Take, Take, Take, Take, Take},
    /* status404 */ {Gone, Gone, Gone, Gone, Gone, Gone, Gone, Gone, Gone, Gone},
    /* status403 */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* status503 */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* status429 */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* reset     */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* truncate  */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* drip      */ {Take, Take, Take, Take, Take, Take, Take, Take, Take, Take},
    /* hang      */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* oversize  */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
    /* badgbk    */ {Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw},
    /* nul       */ {Miss, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw, Flaw},
    /* login     */ {Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss, Miss},
};
// clang-format on
static_assert(std::size(kMatrix) == std::size(kFaults));

constexpr char kReplacement[] = "\xEF\xBF\xBD";

using Row = std::map<std::string, std::string>;

// The stored rows of the task by member id; a member stored twice fails the test.
std::map<std::string, Row> storedRows(int id, const std::vector<std::string>& columns) {
    std::map<std::string, Row> rows;
    Query query;
    EXPECT_TRUE(OpenSQL(query, "SELECT * FROM Company WHERE SearchID=" + std::to_string(id)));
    for (; query.isOpen() && !query.eof(); query.next()) {
        const std::string member = query.fieldText("会员帐号");
        Row row;
        for (const std::string& column : columns)
            row[column] = query.fieldText(column);
        EXPECT_FALSE(member.empty()) << "a row without member id";
        EXPECT_FALSE(row["公司名称"].empty()) << "a row without company name: " << member;
        EXPECT_TRUE(rows.emplace(member, std::move(row)).second) << member << " stored twice";
    }
    return rows;
}

// The log lines that name an address: those of failed pages.
std::vector<std::string> addressLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find("://") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// What one company's stored row must hold: each value its fact, except on the faulted page.
struct Expectation {
    const QJsonObject* company = nullptr;
    bool stored = true;
    std::set<std::string> lost;    // empty: the page was missing or is gone
    std::set<std::string> flawed;  // its fact, empty, or holding U+FFFD
};

void checkRow(const Row& row, const Expectation& expected, const std::string& member) {
    const QJsonObject stored = (*expected.company)["stored"].toObject();
    Row facts = {{"公司名称", Str((*expected.company)["name"])},
                 {"源网址", Str((*expected.company)["sourceUrl"])}};
    for (auto it = stored.begin(); it != stored.end(); ++it)
        facts[it.key().toStdString()] = Str(it.value());
    for (const auto& [column, fact] : facts) {
        const std::string& value = row.at(column);
        SCOPED_TRACE(member + " " + column);
        if (expected.lost.count(column)) {
            EXPECT_EQ(value, "");
        } else if (expected.flawed.count(column)) {
            EXPECT_TRUE(value == fact || value.empty() ||
                        value.find(kReplacement) != std::string::npos)
                << value;
        } else {
            EXPECT_EQ(value, fact);
        }
    }
}

// One cell: a listing of three pages of three companies, the fault on page 2 or on the page of
// its first company, tried twice with no wait between the tries and a time-out of a second.
class FaultMatrixTest : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    FaultMatrixTest()
        : market_({"--pages", std::to_string(kResultPages), "--per-page", std::to_string(kPerPage),
                   "--seed", "5", "--layouts", page().layouts}) {
        market_.setOption("TimeOut", 1);
        market_.setOption("TryNum", kTries);
        market_.setOption("RetryDelay", 0);
        for (int number = 1; number <= kResultPages; ++number) {
            for (const QJsonValue& company : SimCompanies(market_.sim(), number))
                companies_.push_back(company.toObject());
        }
        columns_ = {"公司名称", "源网址"};
        if (!companies_.empty()) {
            for (const QString& column : companies_.front()["stored"].toObject().keys())
                columns_.push_back(column.toStdString());
        }
    }

    const Fault& fault() const { return kFaults[std::get<0>(GetParam())]; }
    const PageColumn& page() const { return kColumns[std::get<1>(GetParam())]; }
    Then then() const { return kMatrix[std::get<0>(GetParam())][std::get<1>(GetParam())]; }
    const QJsonObject& victim() const { return companies_[kPerPage]; }

    std::string faultedAddress() const {
        switch (page().kind) {
            case Target::Listing:
                return market_.listingUrl(2);
            case Target::Contact:
                return Str(victim()["contactPageUrl"]);
            case Target::Profile:
                break;
        }
        return Str(victim()["profilePageUrl"]);
    }

    // What each company's row holds after a run; `pageMissing` while the page was not got.
    std::vector<Expectation> expectations(bool pageMissing) const {
        std::vector<Expectation> all;
        for (const QJsonObject& company : companies_) {
            Expectation e;
            e.company = &company;
            all.push_back(e);
        }
        std::set<std::string> affected;
        if (page().kind == Target::Listing) {
            affected = {"公司名称"};
        } else if (page().kind == Target::Profile) {
            affected = kProfileColumns;
        } else {
            // A shop's profile is read only after its contact page showed its form.
            affected = kContactColumns;
            if (Str(victim()["layout"]) != "detail")
                affected.insert(kProfileColumns.begin(), kProfileColumns.end());
        }
        const std::size_t last = page().kind == Target::Listing ? 2 * kPerPage : kPerPage + 1;
        for (std::size_t i = kPerPage; i < last; ++i) {
            Expectation& e = all[i];
            if (then() == Flaw) {
                e.flawed = affected;
            } else if (then() == Gone || (then() == Miss && pageMissing)) {
                if (page().kind == Target::Listing)
                    e.stored = false;
                else
                    e.lost = affected;
            }
        }
        return all;
    }

    void checkRun(int id, RunOutcome outcome, bool pageMissing, int failedLines) {
        const std::string address = faultedAddress();
        const std::size_t logFrom = market_.home().readFile("Log.txt").size();
        RecordingObserver observer;
        {
            Watchdog watchdog(kRunLimit);
            watchdog.progress(std::string(fault().name) + " on " + page().name);
            EXPECT_EQ(market_.runToEnd(id, observer), outcome);
        }

        const std::string log = market_.home().readFile("Log.txt").substr(logFrom);
        const std::vector<std::string> lines = addressLines(log);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(failedLines)) << log;
        for (const std::string& line : lines)
            EXPECT_NE(line.find(address), std::string::npos) << line;

        const std::vector<FailedPage> failed = ListFailedPages(id).value();
        EXPECT_EQ(failed.size(), pageMissing ? 1u : 0u);
        if (pageMissing && !failed.empty()) {
            EXPECT_EQ(failed[0].url, address);
        }
        EXPECT_EQ(ReadTask(id).value()->isFinish, pageMissing ? 0 : 1);

        const std::map<std::string, Row> rows = storedRows(id, columns_);
        std::size_t expectedRows = 0;
        for (const Expectation& e : expectations(pageMissing)) {
            const std::string member = Str((*e.company)["memberId"]);
            const auto row = rows.find(member);
            EXPECT_EQ(row != rows.end(), e.stored) << member;
            if (!e.stored || row == rows.end())
                continue;
            ++expectedRows;
            checkRow(row->second, e, member);
        }
        EXPECT_EQ(rows.size(), expectedRows);
        EXPECT_EQ(market_.num(id), static_cast<long long>(rows.size()));
        EXPECT_EQ(market_.storedRows(id), static_cast<long long>(rows.size()));
    }

    SimulatedMarket market_;
    std::vector<QJsonObject> companies_;
    std::vector<std::string> columns_;
};

TEST_P(FaultMatrixTest, EachCompanyOnceAndUnfinishedWhileAPageIsMissing) {
    ASSERT_EQ(companies_.size(), static_cast<std::size_t>(kResultPages * kPerPage));
    const std::string address = faultedAddress();
    const std::string match = address.substr(address.find('/', std::size("http://")));
    ASSERT_EQ(HttpGet(market_.sim().baseUrl() + "/__sim/fault?" + fault().rule + "&match=" +
                      QUrl::toPercentEncoding(QByteArray::fromStdString(match)).toStdString())
                  .status,
              200);
    const int id = market_.addTask(market_.listingUrl(1), kResultPages);

    const bool missing = then() == Miss;
    const bool failing = then() == Miss || then() == Gone;
    {
        SCOPED_TRACE("first run, with the fault");
        checkRun(id, missing ? RunOutcome::Incomplete : RunOutcome::Finished, missing,
                 failing ? fault().failedTries : 0);
    }
    market_.clearRequestLog();  // and the fault with it
    {
        SCOPED_TRACE("second run, without it");
        checkRun(id, RunOutcome::Finished, false, 0);
    }
}

std::string caseName(const ::testing::TestParamInfo<FaultMatrixTest::ParamType>& info) {
    return std::string(kFaults[std::get<0>(info.param)].name) + "_" +
           kColumns[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryFaultOnEveryPage, FaultMatrixTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kFaults)),
                                            ::testing::Range<std::size_t>(0, kColumnCount)),
                         caseName);

}  // namespace
}  // namespace corpgather::test
