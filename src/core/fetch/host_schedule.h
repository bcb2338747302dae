#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corpgather {

// The host and port an address's connection goes to, in lower case ("shop.example.com:8080");
// the address as it is when it has no "scheme://".
std::string HostOf(std::string_view url);

// Keeps the requests of one run polite to every host: one request at a time per host, and
// after each a rest of about `delay` before the host's next one. Each rest is drawn from half
// to one and a half times the delay, so that requests to a host do not fall into a beat.
class HostSchedule final {
public:
    using Clock = std::chrono::steady_clock;

    HostSchedule(std::chrono::milliseconds delay, std::uint32_t seed);

    // When a request to the host may begin (a time not after now: at once); nothing while a
    // request to it is in flight.
    std::optional<Clock::time_point> freeAt(const std::string& host) const;
    void begin(const std::string& host);
    // The request to the host has ended at `now`: its rest begins.
    void end(const std::string& host, Clock::time_point now);

private:
    struct Turn {
        bool busy = false;
        Clock::time_point restUntil;
    };

    const std::chrono::milliseconds delay_;
    std::minstd_rand random_;
    std::unordered_map<std::string, Turn> hosts_;
};

}  // namespace corpgather
