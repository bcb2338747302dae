// Completeness and wall time of a task collected from a marketplace that fails a share of its
// responses (mixed kinds, drawn from the simulator's seed, so every invocation sees the same
// faults for the same requests): the records stored and complete after a first and a second
// run, the duplicates, and the wall time beside a fault-free run of the same task.
//
//   run_faults [--pages N] [--per-page N] [--seed N] [--retry-delay S] [--repeat N]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QJsonObject>

#include "run/collection_run.h"
#include "store/database.h"
#include "store/failed_pages.h"
#include "store/task_store.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"

using namespace corpgather;
using namespace corpgather::test;

namespace {

// About one response in ten fails: server errors, throttling with Retry-After, connections
// reset, bodies cut short, and answers that never come (given up after TimeOut).
const std::vector<std::string> kFaults = {"kind=status,param=503,rate=0.03",
                                          "kind=status,param=500,rate=0.01",
                                          "kind=status,param=429,retryafter=1,rate=0.01",
                                          "kind=reset,rate=0.02",
                                          "kind=truncate,rate=0.02",
                                          "kind=hang,param=30,rate=0.01"};
// Set as the TimeOut option in prepare; a request hit by the "hang" fault costs the client about
// this long before it gives up on that request.
constexpr int kTimeOutSeconds = 2;

// Defaults that main can override with flags; the defaults describe a task of 100 × 20 = 2,000
// companies.
struct Options {
    int pages = 100;
    int perPage = 20;
    int seed = 11;
    int retryDelay = 2;  // the setting's default
    int repeat = 1;
};

// Ignores progress and keeps only the outcome that taskEnded reports. It starts as Failed, so a
// run that never calls taskEnded is reported as failed.
class NullObserver final : public RunObserver {
public:
    void taskRunning(int) override {}
    void collectedCountChanged(int, long long) override {}
    void companyStored(int, const CompanyDisplayTexts&) override {}
    void taskEnded(int, RunOutcome result) override { outcome = result; }
    RunOutcome outcome = RunOutcome::Failed;
};

const char* outcomeText(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Finished:
            return "finished";
        case RunOutcome::Stopped:
            return "stopped";
        case RunOutcome::Failed:
            return "failed";
        case RunOutcome::Incomplete:
            return "unfinished";
    }
    // Reached only for a value that none of the cases above covers.
    return "?";
}

// Both markets get the same pages, entries per page, seed and layouts; only the faulty one gets a
// "--fault" pair for each entry of kFaults, so the fault-free and faulty runs are asked for the
// same companies.
std::vector<std::string> simArguments(const Options& options, bool faulty) {
    std::vector<std::string> args{"--pages",    std::to_string(options.pages),
                                  "--per-page", std::to_string(options.perPage),
                                  "--seed",     std::to_string(options.seed),
                                  "--layouts",  "detail=1,titlebar=1,heading=1,site=1"};
    if (faulty) {
        for (const std::string& fault : kFaults) {
            args.push_back("--fault");
            args.push_back(fault);
        }
    }
    return args;
}

// Member id -> the values a run stores from the company's pages, as the simulator says.
using Expected = std::map<std::string, QJsonObject>;

// Collects the simulator's own record of each listed company, keyed by member id; a member id
// listed twice keeps its last entry.
Expected expectedRecords(SimulatedMarket& market, int pages) {
    Expected expected;
    for (int page = 1; page <= pages; ++page) {
        for (const QJsonValue& value : SimCompanies(market.sim(), page)) {
            const QJsonObject company = value.toObject();
            expected[Str(company["memberId"])] = company;
        }
    }
    return expected;
}

struct Tally {
    long long rows = 0;
    long long distinct = 0;
    long long complete = 0;  // rows holding every value the company's pages carry
    long long failedPages = 0;
};

// Counts every stored row of the task, and counts a member id as distinct the first time it is
// seen. For rows holding members A, A and B: rows 3, distinct 2, and report shows 1 duplicate.
Tally tally(int id, const Expected& expected) {
    Tally tally;
    Query row;
    if (!OpenSQL(row, "SELECT * FROM Company WHERE SearchID=" + std::to_string(id)))
        return tally;
    std::map<std::string, int> seen;
    for (; !row.eof(); row.next()) {
        ++tally.rows;
        const std::string member = row.fieldText("会员帐号");
        if (seen[member]++ == 0)
            ++tally.distinct;
        const auto company = expected.find(member);
        // A row whose member the simulator did not list still counts toward rows and distinct, but
        // never toward complete.
        if (company == expected.end())
            continue;
        const QJsonObject stored = company->second["stored"].toObject();
        // A row is complete when its company name matches and every column from Contact up to, but
        // not including, SearchTime equals the simulator's "stored" value. Because same is part of
        // the loop condition, the loop stops at the first mismatch.
        bool same = row.fieldText("公司名称") == Str(company->second["name"]);
        for (std::size_t i = static_cast<std::size_t>(CompanyColumn::Contact);
             same && i < static_cast<std::size_t>(CompanyColumn::SearchTime); ++i) {
            const std::string column(CompanyColumnName(i));
            same = row.fieldText(column) == Str(stored[QString::fromStdString(column)]);
        }
        tally.complete += same;
    }
    const Result<long long> failed = CountFailedPages(id);
    // -1 marks a failed count, so it cannot be mistaken for zero pages left.
    tally.failedPages = failed ? *failed : -1;
    return tally;
}

// Returns wall seconds for one run of the task. The clock is read after the inner scope closes, so
// the time of TThreadData's destructor is included. If the run cannot start, it returns 0 and
// leaves outcome as the caller set it.
double runOnce(int id, RunOutcome& outcome) {
    NullObserver observer;
    const auto started = std::chrono::steady_clock::now();
    {
        TThreadData run(id, observer);
        if (const Result<void> claimed = run.start(); !claimed) {
            std::fprintf(stderr, "cannot start the run: %s\n", claimed.error().c_str());
            return 0;
        }
        run.wait();
    }
    outcome = observer.outcome;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Counts each place where the text appears in the market's Log.txt; the next search starts one
// byte after the last match.
long long logged(const SimulatedMarket& market, const char* text) {
    const std::string log = market.home().readFile("Log.txt");
    long long count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Reads the number that follows "requests": in the stats body with atoll, or gives -1 if the key
// is absent.
long long requestsSeen(SimulatedMarket& market) {
    const HttpResult stats = HttpGet(market.sim().baseUrl() + "/__sim/stats");
    const std::string key = "\"requests\":";
    const std::size_t at = stats.body.find(key);
    return at == std::string::npos ? -1 : std::atoll(stats.body.c_str() + at + key.size());
}

// Both markets get the same three options, so the only difference between the fault-free run and
// the faulty runs is the faults.
void prepare(SimulatedMarket& market, const Options& options) {
    market.setOption("IntervalData", 1000000);
    market.setOption("RetryDelay", options.retryDelay);
    market.setOption("TimeOut", kTimeOutSeconds);
}

// Percentages are taken of pages × per-page, the number of companies the task lists. Duplicates
// are the rows left over after one row per distinct member.
void report(const char* name, double seconds, RunOutcome outcome, const Tally& t,
            long long companies) {
    std::printf(
        "  %-10s %7.1f s  %-10s stored %5lld/%lld (%5.1f%%), complete %5lld (%5.1f%%), "
        "duplicates %lld, failed pages left %lld\n",
        name, seconds, outcomeText(outcome), t.distinct, companies, 100.0 * t.distinct / companies,
        t.complete, 100.0 * t.complete / companies, t.rows - t.distinct, t.failedPages);
}

// The fault-free market lives in its own scope and is destroyed before the faulty one is created.
// The faulty task is then run twice under the same id; tally reads every row of the task, so the
// figures for run 2 include what run 1 stored.
void measure(const Options& options) {
    const long long companies = 1LL * options.pages * options.perPage;
    double clean = 0;
    {
        SimulatedMarket market(simArguments(options, false));
        prepare(market, options);
        const Expected expected = expectedRecords(market, options.pages);
        const int id = market.addTask(market.listingUrl(1), options.pages);
        RunOutcome outcome = RunOutcome::Failed;
        clean = runOnce(id, outcome);
        report("fault-free", clean, outcome, tally(id, expected), companies);
    }
    SimulatedMarket market(simArguments(options, true));
    prepare(market, options);
    const Expected expected = expectedRecords(market, options.pages);
    market.clearRequestLog();
    const int id = market.addTask(market.listingUrl(1), options.pages);
    RunOutcome outcome = RunOutcome::Failed;
    const double first = runOnce(id, outcome);
    // Requests and failed tries are read between the two runs, so they do not include the second
    // run's requests.
    const long long firstRequests = requestsSeen(market);
    // Each time this message appears in the log, it is counted as one failed try.
    const long long firstFailures = logged(market, "页面获取失败");
    report("run 1", first, outcome, tally(id, expected), companies);
    const double second = runOnce(id, outcome);
    report("run 2", second, outcome, tally(id, expected), companies);
    // Both ratios compare with the fault-free time: fault-free 100 s, run 1 130 s and run 2 20 s
    // print 1.30 x and 1.50 x.
    std::printf(
        "  run 1: %lld requests, %lld failed tries (%.1f%%); run 1 took %.2f x the fault-free "
        "run, runs 1 and 2 together %.2f x\n",
        firstRequests, firstFailures, 100.0 * firstFailures / firstRequests, first / clean,
        (first + second) / clean);
}

}  // namespace

// Each flag takes the next argument as its value; an unknown flag, or a flag with no value after
// it, prints the usage and exits with 2. atoi turns a value that is not a number into 0.
int main(int argc, char** argv) {
    Options options;
    const std::map<std::string, int*> numbers = {{"--pages", &options.pages},
                                                 {"--per-page", &options.perPage},
                                                 {"--seed", &options.seed},
                                                 {"--retry-delay", &options.retryDelay},
                                                 {"--repeat", &options.repeat}};
    for (int i = 1; i < argc; ++i) {
        const auto number = numbers.find(argv[i]);
        if (number == numbers.end() || i + 1 == argc) {
            std::fprintf(stderr,
                         "usage: %s [--pages N] [--per-page N] [--seed N] [--retry-delay S] "
                         "[--repeat N]\n",
                         argv[0]);
            return 2;
        }
        *number->second = std::atoi(argv[++i]);
    }
    // Prints only the first fault spec, followed by "...", as a short summary of the fault list.
    std::printf(
        "task of %d pages x %d entries, two company pages each; faults (seed %d): %s ...; "
        "RetryDelay %d s, TryNum 3, TimeOut %d s\n",
        options.pages, options.perPage, options.seed, kFaults.front().c_str(), options.retryDelay,
        kTimeOutSeconds);
    // Each round calls measure, which builds fresh markets and tasks, so the rounds do not share
    // stored rows.
    for (int round = 1; round <= options.repeat; ++round) {
        std::printf("round %d\n", round);
        measure(options);
    }
    return 0;
}
