/*
 * Parses fault rules from query fields or a comma list and keeps them in a FaultBook that decides
 * which faults apply to each request. MakeFaultRule checks each key and number, and ParseFaultRule
 * splits "key=value,key=value" text into the same fields. FaultBook keeps the start rules followed
 * by added ones under a mutex and counts how often each fires. Its plan sums every firing latency
 * rule and takes only the first firing non-latency rule as the action.
 */
#include "fault_rules.h"

#include <array>
#include <charconv>
#include <cmath>

namespace marketsim {

namespace {

// name is what kind= must equal. defaultParam applies when a rule gives no param, in the unit
// noted beside each entry.
struct KindInfo {
    std::string_view name;
    FaultKind kind;
    double defaultParam;
};

constexpr std::array<KindInfo, 10> kKinds = {{
    {"latency", FaultKind::latency, 1000},  // milliseconds
    {"status", FaultKind::status, 500},     // HTTP status
    {"reset", FaultKind::reset, 0},
    {"truncate", FaultKind::truncate, 0},
    {"drip", FaultKind::drip, 200},         // milliseconds between chunks
    {"hang", FaultKind::hang, 3600},        // seconds
    {"oversize", FaultKind::oversize, 17},  // MiB
    {"badgbk", FaultKind::badGbk, 0},
    {"nul", FaultKind::nul, 0},
    {"login", FaultKind::login, 0},
}};

constexpr std::uint64_t kFaultStream = 4;

// A kind missing from kKinds falls back to the first entry's info.
const KindInfo& InfoOf(FaultKind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind)
            return info;
    }
    return kKinds.front();
}

// The whole text must parse as a finite number. "1e3" passes. "12ms", an empty string, a leading
// '+' and the inf or nan spellings that from_chars accepts are all refused.
std::optional<double> ToNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Fields are applied in order, and a repeated match, param, times, rate or retryafter overwrites
// the earlier value. Any key outside the listed ones is an error.
std::optional<FaultRule> MakeFaultRule(const FaultFields& fields, std::string& error) {
    FaultRule rule;
    bool haveKind = false;
    for (const auto& [key, value] : fields) {
        if (key == "kind") {
            for (const KindInfo& info : kKinds) {
                if (info.name == value) {
                    rule.kind = info.kind;
                    haveKind = true;
                }
            }
            if (!haveKind) {
                error = "unknown fault kind: " + value;
                return std::nullopt;
            }
        } else if (key == "match") {
            rule.match = value;
        } else if (key == "param" || key == "times" || key == "rate" || key == "retryafter") {
            const std::optional<double> number = ToNumber(value);
            // Every number must be at least 0, and rate must also be at most 1. times is
            // truncated, so 2.7 allows two firings.
            if (!number || *number < 0 || (key == "rate" && *number > 1)) {
                error = "bad fault " + key + ": " + value;
                return std::nullopt;
            }
            if (key == "param")
                rule.param = number;
            if (key == "times")
                rule.times = static_cast<long long>(*number);
            if (key == "rate")
                rule.rate = *number;
            if (key == "retryafter")
                rule.retryAfter = number;
        } else {
            error = "unknown fault key: " + key;
            return std::nullopt;
        }
    }
    // A rule without kind= is refused, even if its other fields are valid.
    if (!haveKind) {
        error = "a fault needs kind=";
        return std::nullopt;
    }
    return rule;
}

// "kind=drip,param=500,match=/list" gives three fields. A trailing comma ends the loop cleanly,
// but an empty field between two commas has no '=' and fails. Values cannot contain commas.
std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string& error) {
    FaultFields fields;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos) {
            error = "fault field without '=': " + std::string(field);
            return std::nullopt;
        }
        fields.emplace_back(field.substr(0, equals), field.substr(equals + 1));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return MakeFaultRule(fields, error);
}

// Start rules come first, and startCount_ marks where added rules begin so clearAdded can cut back
// to it. The random stream derives from the run seed, so rate draws repeat for the same seed and
// request order.
FaultBook::FaultBook(std::uint64_t seed, std::vector<FaultRule> startRules)
    : startCount_(startRules.size()), random_(StreamSeed(seed, 0, kFaultStream)) {
    for (FaultRule& rule : startRules)
        entries_.push_back({std::move(rule)});
}

void FaultBook::add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(rule)});
}

void FaultBook::clearAdded() {
    std::lock_guard lock(mutex_);
    entries_.resize(startCount_);
}

// match is a substring test on host plus target, so an empty match fits every request. Without
// times there is no limit. A rate of 1 skips the draw, so only matching rules with a rate below 1
// consume the stream. applied counts only real firings.
bool FaultBook::fires(Entry& entry, std::string_view hostAndTarget) {
    const FaultRule& rule = entry.rule;
    if (hostAndTarget.find(rule.match) == std::string_view::npos)
        return false;
    if (rule.times && entry.applied >= *rule.times)
        return false;
    if (rule.rate < 1 && random_.unit() >= rule.rate)
        return false;
    ++entry.applied;
    return true;
}

// Once an action is chosen, later non-latency rules are skipped before fires, so their counts and
// the random stream stay untouched. Every firing latency rule adds to the delay: two matching
// latency rules with default params give 2000 ms.
FaultPlan FaultBook::plan(std::string_view hostAndTarget) {
    std::lock_guard lock(mutex_);
    FaultPlan plan;
    for (Entry& entry : entries_) {
        const bool latency = entry.rule.kind == FaultKind::latency;
        if (!latency && plan.action)
            continue;
        if (!fires(entry, hostAndTarget))
            continue;
        const double param = entry.rule.param.value_or(InfoOf(entry.rule.kind).defaultParam);
        if (latency) {
            plan.latencyMs += param;
        } else {
            plan.action = FaultAction{entry.rule.kind, param, entry.rule.retryAfter};
        }
    }
    return plan;
}

}  // namespace marketsim
