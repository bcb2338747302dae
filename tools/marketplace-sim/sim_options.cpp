/*
 * Turns the simulator's command-line arguments into SimOptions and supplies the usage text.
 * ParseSimOptions looks each flag up in a table of readers. Each reader parses the argument that
 * follows the flag into one field of the options. ReadNumber checks a whole-string number against
 * a range, and ReadLayouts parses the weight list. The first failure stops parsing with a message
 * in error, and once all flags are read the pages × per-page product is bounded.
 */
#include "sim_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace marketsim {

namespace {

// The whole text must be one number inside [low, high], or it is refused and out keeps its old
// value. For example, "12x", "" and, for the port range, "70000" are all refused.
template <typename T>
bool ReadNumber(const std::string& text, T low, T high, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// "detail=1,titlebar=2": layouts left out get weight 0.
bool ReadLayouts(std::string_view list, LayoutWeights& weights) {
    // Clearing first makes layouts missing from the list weigh 0 and drops the default weights,
    // rather than merging with them.
    weights.fill(0);
    unsigned total = 0;
    // Items are split at commas, so a trailing comma simply ends the loop, while an empty item
    // such as the one in ",detail=1" has no '=' and fails.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::optional<Layout> layout = ParseLayout(item.substr(0, equals));
        unsigned weight = 0;
        if (!layout || !ReadNumber(std::string(item.substr(equals + 1)), 0u, 1000000u, weight)) {
            return false;
        }
        weights[static_cast<std::size_t>(*layout)] = weight;
        total += weight;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    // A list whose weights sum to 0, such as "detail=0", is refused, as is an empty list.
    return total > 0;
}

}  // namespace

const char* SimUsage() {
    return "usage: marketplace-sim [options]\n"
           "  --port N                 0 (default): any free port\n"
           "  --seed N                 default 1\n"
           "  --pages N                result pages, default 10\n"
           "  --per-page N             entries per page, default 20\n"
           "  --total N                count the listing shows, default pages x per-page\n"
           "  --latency-ms N           time from a request to its page, default 0\n"
           "  --layouts LIST           weights, default\n"
           "                           detail=1,titlebar=1,heading=1,site=1,unknown=1,caseshop=0,\n"
           "                           othershop=0\n"
           "  --market-host H          default 127.0.0.1\n"
           "  --shop-suffix S          default .shop.localhost\n"
           "  --company-site-host H    default company.localhost\n"
           "  --member-profile-host H  default member.localhost\n"
           "  --fault kind=K[,param=P][,match=M][,times=N][,rate=R][,retryafter=S]\n"
           "                           repeatable; kinds are latency status reset truncate\n"
           "                           drip hang oversize badgbk nul login; retryafter sends\n"
           "                           Retry-After: S with a status\n"
           "Prints the port on the first line of stdout, then serves on 127.0.0.1 until SIGINT\n"
           "or SIGTERM.\n";
}

// Every flag takes exactly the next argument as its value. A repeated flag overwrites the earlier
// value, except --fault, which appends another rule. On failure the result is nullopt and error
// holds the reason.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    SimOptions options;
    // The readers capture options and error by reference, so each call fills the one SimOptions
    // being built. The host readers store the value and refuse only an empty one.
    const std::map<std::string, std::function<bool(const std::string&)>> readers = {
        {"--port", [&](const std::string& v) { return ReadNumber(v, 0, 65535, options.port); }},
        {"--seed",
         [&](const std::string& v) {
             return ReadNumber<std::uint64_t>(v, 0, UINT64_MAX, options.seed);
         }},
        {"--pages", [&](const std::string& v) { return ReadNumber(v, 0, 100000, options.pages); }},
        {"--per-page",
         [&](const std::string& v) { return ReadNumber(v, 1, 1000, options.perPage); }},
        {"--total",
         [&](const std::string& v) {
             long long total = 0;
             // A leading '-' parses but falls below 0, so negative totals are refused.
             if (!ReadNumber<long long>(v, 0, INT64_MAX, total))
                 return false;
             options.total = total;
             return true;
         }},
        {"--latency-ms",
         [&](const std::string& v) { return ReadNumber(v, 0, 3600000, options.latencyMs); }},
        {"--layouts", [&](const std::string& v) { return ReadLayouts(v, options.layoutWeights); }},
        {"--market-host",
         [&](const std::string& v) { return !(options.hosts.market = v).empty(); }},
        {"--shop-suffix",
         [&](const std::string& v) { return !(options.hosts.shopSuffix = v).empty(); }},
        {"--company-site-host",
         [&](const std::string& v) { return !(options.hosts.companySite = v).empty(); }},
        {"--member-profile-host",
         [&](const std::string& v) { return !(options.hosts.memberProfile = v).empty(); }},
        {"--fault",
         [&](const std::string& v) {
             // ParseFaultRule may write its own message into error; the check below keeps that
             // message instead of the generic one.
             std::optional<FaultRule> rule = ParseFaultRule(v, error);
             if (rule)
                 options.faults.push_back(std::move(*rule));
             return rule.has_value();
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto reader = readers.find(args[i]);
        if (reader == readers.end()) {
            error = "unknown argument: " + args[i];
            return std::nullopt;
        }
        // A flag given as the last argument has no value to read.
        if (i + 1 == args.size()) {
            error = args[i] + " needs a value";
            return std::nullopt;
        }
        // The pre-increment consumes the value, so from here args[i - 1] is the flag, which is
        // used in the message below.
        const std::string& value = args[++i];
        if (!reader->second(value)) {
            if (error.empty())
                error = "bad value for " + args[i - 1] + ": " + value;
            return std::nullopt;
        }
    }
    // Multiplying by 1LL keeps the product from overflowing int. For example, 100000 pages × 1000
    // per page = 100000000, which is over the 10000000 limit and refused.
    if (1LL * options.pages * options.perPage > 10000000) {
        error = "--pages × --per-page is too large";
        return std::nullopt;
    }
    return options;
}

}  // namespace marketsim
