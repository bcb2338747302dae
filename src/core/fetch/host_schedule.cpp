/*
 * Spaces out fetches to the same host. HostOf reduces a URL to a lowercase host key, and
 * HostSchedule keeps, for each key, whether a fetch is running and until when the host rests. A
 * caller asks freeAt, calls begin as a fetch starts and end when it finishes; end sets a rest of
 * the delay scaled by a random factor between 0.5 and 1.5.
 */
#include "fetch/host_schedule.h"

#include <algorithm>
#include <cctype>

namespace corpgather {
namespace {

// A run meets many hosts only once (each member's shop has one of its own): hosts rested this
// long are forgotten once there are more than a few.
constexpr std::size_t kHostsKept = 64;

}  // namespace

std::string HostOf(std::string_view url) {
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    std::string host(url);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

HostSchedule::HostSchedule(std::chrono::milliseconds delay, std::uint32_t seed)
    : delay_(std::max(delay, std::chrono::milliseconds(0))), random_(seed) {}

// An unknown host gives the clock's epoch, which is already past; a busy host gives no time at
// all.
std::optional<HostSchedule::Clock::time_point> HostSchedule::freeAt(const std::string& host) const {
    const auto found = hosts_.find(host);
    if (found == hosts_.end())
        return Clock::time_point();
    if (found->second.busy)
        return std::nullopt;
    return found->second.restUntil;
}

void HostSchedule::begin(const std::string& host) {
    // Pruning drops only idle hosts whose rest is over, so a running or still-resting host keeps
    // its entry.
    if (hosts_.size() > kHostsKept) {
        const Clock::time_point now = Clock::now();
        std::erase_if(hosts_, [&](const auto& entry) {
            return !entry.second.busy && entry.second.restUntil <= now;
        });
    }
    hosts_[host].busy = true;
}

void HostSchedule::end(const std::string& host, Clock::time_point now) {
    Turn& turn = hosts_[host];
    turn.busy = false;
    std::uniform_real_distribution<double> spread(0.5, 1.5);
    // With a delay of 2000 ms, the rest ends between 1000 and 3000 ms after `now`.
    turn.restUntil =
        now + std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double, std::milli>(delay_.count() * spread(random_)));
}

}  // namespace corpgather
