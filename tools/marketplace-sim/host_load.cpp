/*
 * Counts, per host, the requests in flight and the highest such count since the last clear, all
 * under one mutex; each enter must be paired with a leave for the same host.
 */
#include "host_load.h"

#include <algorithm>

#include "json_out.h"

namespace marketsim {

void HostLoad::enter(const std::string& host) {
    std::lock_guard lock(mutex_);
    // operator[] starts an unseen host at zero now and zero peak, so its first enter records a
    // peak of 1.
    Load& load = hosts_[host];
    ++load.now;
    load.peak = std::max(load.peak, load.now);
}

void HostLoad::leave(const std::string& host) {
    std::lock_guard lock(mutex_);
    --hosts_[host].now;
}

void HostLoad::clear() {
    std::lock_guard lock(mutex_);
    // Requests still being answered leave later: their hosts stay, with their peak anew.
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        if (it->second.now == 0) {
            it = hosts_.erase(it);
        } else {
            it->second.peak = it->second.now;
            ++it;
        }
    }
}

std::string HostLoad::peaksJson() const {
    std::lock_guard lock(mutex_);
    JsonObject peaks;
    for (const auto& [host, load] : hosts_)
        peaks.add(host, load.peak);
    return peaks.str();
}

}  // namespace marketsim
