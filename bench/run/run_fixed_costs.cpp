// What a whole `corpgather-cli task run` costs beyond its requests: a small task against the
// simulator at a given latency per response, timed from the start of the process to its end,
// beside the curl command-line tool replaying the same requests one after another in one
// process (kept-alive connections, bodies thrown away). Both are repeated, alternating, on a
// fresh task each time; the ratio curl / run is the share of the run's time its requests take.
//
//   run_fixed_costs [--pages N] [--per-page N] [--latency-ms N] [--repeat N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QJsonObject>

#include "store/database.h"
#include "support/child_process.h"
#include "support/run_fixture.h"
#include "support/sim_json.h"

using namespace corpgather;
using namespace corpgather::test;

namespace {

struct Options {
    int pages = 3;
    int perPage = 14;
    int latency = 20;
    int repeat = 5;
};

// The requests a run of the task makes, in its order: each listing page, then the contact and
// profile page of each of its companies.
std::vector<std::string> runRequests(SimulatedMarket& market, int pages) {
    std::vector<std::string> urls;
    for (int page = 1; page <= pages; ++page) {
        urls.push_back(market.listingUrl(page));
        for (const QJsonValue& company : SimCompanies(market.sim(), page)) {
            for (const char* kind : {"contactPageUrl", "profilePageUrl"}) {
                const std::string url = Str(company.toObject().value(kind));
                if (!url.empty())
                    urls.push_back(url);
            }
        }
    }
    return urls;
}

// Seconds from the start of the program to its end; a failed program gives a negative time.
double timeProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const auto started = std::chrono::steady_clock::now();
    ChildProcess child(program, arguments);
    const int status = child.wait(std::chrono::minutes(5));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (status != 0) {
        std::fprintf(stderr, "%s exited with %d: %s\n", program.c_str(), status,
                     child.errors().c_str());
        return -1;
    }
    return seconds;
}

void printRange(const char* what, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("%-22s median %.3f %s, range %.3f to %.3f\n", what, values[values.size() / 2], unit,
                values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int* target = arg == "--pages"        ? &options.pages
                      : arg == "--per-page"   ? &options.perPage
                      : arg == "--latency-ms" ? &options.latency
                      : arg == "--repeat"     ? &options.repeat
                                              : nullptr;
        if (!target || i + 1 >= argc) {
            std::fprintf(stderr,
                         "usage: %s [--pages N] [--per-page N] [--latency-ms N] [--repeat N]\n",
                         argv[0]);
            return 2;
        }
        *target = std::atoi(argv[++i]);
    }

    SimulatedMarket market({"--pages", std::to_string(options.pages), "--per-page",
                            std::to_string(options.perPage), "--latency-ms",
                            std::to_string(options.latency), "--layouts",
                            "detail=1,titlebar=1,heading=1,site=1"});
    market.setOption("IntervalData", 1000000);
    const std::vector<std::string> urls = runRequests(market, options.pages);
    const std::string config = market.home().file("replay.curlrc");
    {
        std::ofstream out(config);
        for (const std::string& url : urls)
            out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
    const std::string home = market.home().path().string();
    std::vector<int> tasks;
    for (int i = 0; i < options.repeat; ++i)
        tasks.push_back(market.addTask(market.listingUrl(1), options.pages));
    // The runs open the database themselves, as a user's would.
    CloseDatabase();

    std::printf(
        "task of %d pages x %d entries at %d ms per response: %zu requests, %d ms of "
        "latency\n",
        options.pages, options.perPage, options.latency, urls.size(),
        static_cast<int>(urls.size()) * options.latency);
    std::vector<double> curl;
    std::vector<double> run;
    std::vector<double> ratio;
    for (int i = 0; i < options.repeat; ++i) {
        const double replay = timeProgram("/usr/bin/curl", {"--silent", "--config", config});
        const double task = timeProgram((binDir() / "corpgather-cli").string(),
                                        {"--home", home, "task", "run", std::to_string(tasks[i])});
        if (replay < 0 || task < 0)
            return 1;
        curl.push_back(replay);
        run.push_back(task);
        ratio.push_back(replay / task);
        std::printf("  round %d: curl %.3f s, task run %.3f s, curl / run %.3f\n", i + 1, replay,
                    task, replay / task);
    }
    printRange("curl replay:", curl, "s");
    printRange("corpgather-cli task run:", run, "s");
    printRange("curl / run:", ratio, "");
    return 0;
}
