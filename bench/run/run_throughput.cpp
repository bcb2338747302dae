// Throughput of a collection run against the local simulator: records per second and the
// client's CPU time per 1,000 records, at the given simulated latencies, plus the peak memory
// of `corpgather-cli task run` on the same task. With several Concurrency values each latency is
// measured at each of them, with the speed-up over the first.
//
//   run_throughput [--pages N] [--per-page N] [--latency-ms A,B,...] [--concurrency A,B,...]
//                  [--layouts LIST] [--skip-cli]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <QJsonObject>

#include <curl/curl.h>

#include "run/collection_run.h"
#include "store/database.h"
#include "store/task_store.h"
#include "support/child_process.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"

using namespace corpgather;
using namespace corpgather::test;

namespace {

// Adds user and system CPU time for the whole process, all threads together, turning microseconds
// into seconds by dividing by 1e6.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A libcurl write callback that accepts every byte by returning size × count, so each body is
// received in full and then dropped.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The floor under the client's CPU: one bare reused libcurl handle making the requests a run
// makes for the first listing page (the page, then each company's contact and profile page),
// nothing else.
double bareCurlCpuPerRequest(SimulatedMarket& market) {
    // The URL list is the first listing page, followed by the contact and profile page of each
    // company on it, with empty URLs skipped. Because the listing page is always in the list, the
    // division at the end is never by zero.
    std::vector<std::string> urls{market.listingUrl(1)};
    for (const QJsonValue& company : SimCompanies(market.sim(), 1)) {
        for (const char* page : {"contactPageUrl", "profilePageUrl"}) {
            const std::string url = company.toObject().value(page).toString().toStdString();
            if (!url.empty())
                urls.push_back(url);
        }
    }
    // One handle is reused for every request, so libcurl can keep connections alive between them.
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    // NOSIGNAL keeps libcurl from using signals, which matters in a process that runs other
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // CPU is measured around the transfers only. Setting up the handle and building the URL list
    // are left out, and results from curl_easy_perform are not checked.
    const double before = cpuSeconds();
    for (const std::string& url : urls) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_perform(curl);
    }
    const double cpu = cpuSeconds() - before;
    curl_easy_cleanup(curl);
    return cpu / urls.size();
}

class NullObserver final : public RunObserver {
public:
    void taskRunning(int) override {}
    void collectedCountChanged(int, long long) override {}
    void companyStored(int, const CompanyDisplayTexts&) override {}
    void taskEnded(int, RunOutcome) override {}
};

// Splits a comma list with std::stoi: "0,20" gives {0, 20}. An item that is not a number makes
// stoi throw.
std::vector<int> parseList(const char* text) {
    std::vector<int> values;
    std::stringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

// Every company of the default layouts has both pages to fetch.
std::string gLayouts = "detail=1,titlebar=1,heading=1,site=1";

std::vector<std::string> simArguments(int pages, int perPage, int latency) {
    return {"--pages",      std::to_string(pages),   "--per-page", std::to_string(perPage),
            "--latency-ms", std::to_string(latency), "--layouts",  gLayouts};
}

// Records per second of the run.
double measureRun(int pages, int perPage, int latency, int concurrency) {
    // Each measurement gets a fresh market and task, so nothing from an earlier latency or
    // concurrency is carried over.
    SimulatedMarket market(simArguments(pages, perPage, latency));
    market.setOption("IntervalData", 1000000);
    market.setOption("Concurrency", concurrency);
    const int id = market.addTask(market.listingUrl(1), pages);
    NullObserver observer;
    const double cpuBefore = cpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    {
        TThreadData run(id, observer);
        // A run that cannot start returns a rate of 0, which main then treats as a measurement
        // that produced no baseline.
        if (const Result<void> started = run.start(); !started) {
            std::fprintf(stderr, "cannot start the run: %s\n", started.error().c_str());
            return 0;
        }
        run.wait();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const long long records = CountCompanies(id).value();
    // Assumes one request per listing page plus two per stored record: 100 pages and 2,000 records
    // make 4,100 requests.
    const long long requests = pages + 2LL * records;
    std::printf("latency %3d ms, concurrency %2d: %lld records in %.2f s = %.1f records/s", latency,
                concurrency, records, wall, records / wall);
    if (latency > 0) {
        // The rate if every request waited the full latency, one after another: 4,100 requests at
        // 20 ms take 82 s, so 2,000 records give 24.4/s. With concurrency above 1, the measured
        // rate can exceed 100% of this bound.
        const double bound = records / (requests * latency / 1000.0);
        std::printf(" (latency bound %.1f/s, %.1f%% of it)", bound,
                    100.0 * (records / wall) / bound);
    }
    // cpu / records × 1000 gives seconds per 1,000 records, and the extra × 1000 turns that into
    // milliseconds.
    std::printf("; client CPU %.1f ms per 1,000 records\n", 1000.0 * cpu / records * 1000.0);
    if (records != static_cast<long long>(pages) * perPage) {
        const std::string log = market.home().readFile("Log.txt");
        // The %.2000s format prints at most the first 2,000 characters of the log.
        std::printf("  %lld records missing; Log.txt:\n%.2000s\n",
                    static_cast<long long>(pages) * perPage - records, log.c_str());
    }
    // Measured afterwards on the same market, so it uses the same latency and the same companies
    // as the run.
    const double bare = bareCurlCpuPerRequest(market);
    std::printf(
        "                bare libcurl: %.1f us CPU per request, x %.2f requests per record = "
        "%.1f ms per 1,000 records\n",
        bare * 1e6, double(requests) / records, bare * requests / records * 1e6);
    return records / wall;
}

// Runs the command-line client as a child process at zero latency. CloseDatabase first, so the
// child opens the database itself. On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives
// MB.
void measureCliMemory(int pages, int perPage) {
    SimulatedMarket market(simArguments(pages, perPage, 0));
    market.setOption("IntervalData", 1000000);
    const int id = market.addTask(market.listingUrl(1), pages);
    CloseDatabase();
    ChildProcess cli((binDir() / "corpgather-cli").string(),
                     {"--home", market.home().path().string(), "task", "run", std::to_string(id)});
    rusage usage{};
    const int status = cli.wait(std::chrono::minutes(30), &usage);
    std::printf("corpgather-cli task run: exit %d, %lld records, peak memory %.1f MB (max RSS)\n",
                status, CountCompanies(id).value(), usage.ru_maxrss / 1024.0);
}

}  // namespace

// Every latency is measured at every concurrency. An unknown flag, or a value flag at the end of
// the arguments, prints the usage and exits with 2.
int main(int argc, char** argv) {
    int pages = 100;
    int perPage = 20;
    std::vector<int> latencies{0, 20};
    std::vector<int> concurrencies{1};
    bool cliMemory = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pages" && i + 1 < argc)
            pages = std::atoi(argv[++i]);
        else if (arg == "--per-page" && i + 1 < argc)
            perPage = std::atoi(argv[++i]);
        else if (arg == "--latency-ms" && i + 1 < argc)
            latencies = parseList(argv[++i]);
        else if (arg == "--concurrency" && i + 1 < argc)
            concurrencies = parseList(argv[++i]);
        else if (arg == "--layouts" && i + 1 < argc)
            gLayouts = argv[++i];
        else if (arg == "--skip-cli")
            cliMemory = false;
        else {
            std::fprintf(stderr,
                         "usage: %s [--pages N] [--per-page N] [--latency-ms A,B] "
                         "[--concurrency A,B] [--layouts LIST] [--skip-cli]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("task of %d pages x %d entries, layouts %s\n", pages, perPage, gLayouts.c_str());
    for (const int latency : latencies) {
        double first = 0;
        for (const int concurrency : concurrencies) {
            const double rate = measureRun(pages, perPage, latency, concurrency);
            // Within each latency, the first nonzero rate becomes the baseline. Each later rate is
            // then printed as a multiple of it, while a rate of 0 from a failed start is never
            // used as the baseline.
            if (first == 0)
                first = rate;
            else if (first > 0)
                std::printf("                speed-up over concurrency %d: %.2fx\n",
                            concurrencies.front(), rate / first);
        }
    }
    // Measured once, after all rates, on a task of the same size.
    if (cliMemory)
        measureCliMemory(pages, perPage);
    return 0;
}
