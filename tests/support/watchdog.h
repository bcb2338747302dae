#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace corpgather::test {

// Aborts the process with a message when the work it guards makes no progress within the limit,
// so that a deadlock fails a test at once, saying where it stuck, instead of hanging it until
// ctest's time-out. (A std::async future cannot do this: its destructor waits for the work.)
//
//   Watchdog watchdog(std::chrono::seconds(30));
//   for (int round = 0; round < n; ++round) {
//       watchdog.progress("round " + std::to_string(round));
//       ...
//   }
class Watchdog final {
public:
    explicit Watchdog(std::chrono::milliseconds limit);
    // Disarms it: the work is over.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The work is now at `step`; the limit counts afresh from here.
    void progress(std::string step);

private:
    void watch();

    const std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::steady_clock::time_point deadline_;
    std::string step_ = "start";
    bool done_ = false;
    std::thread thread_;
};

}  // namespace corpgather::test
