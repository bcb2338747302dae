#pragma once

#include <map>
#include <mutex>
#include <string>

namespace marketsim {

// The requests each host is answering at a moment, and the most it answered at once since the
// last clear(): how a test sees whether a client keeps to one request at a time per host.
class HostLoad final {
public:
    void enter(const std::string& host);
    void leave(const std::string& host);
    void clear();
    // {"HOST":PEAK,…}, hosts by name.
    std::string peaksJson() const;

private:
    struct Load {
        long long now = 0;
        long long peak = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Load> hosts_;
};

}  // namespace marketsim
