/*
 * Runs a thread that sleeps until the current deadline and aborts the process if that deadline
 * passes unchanged. progress moves the deadline forward, and the destructor stops the thread and
 * joins it.
 */
#include "support/watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace corpgather::test {

Watchdog::Watchdog(std::chrono::milliseconds limit)
    : limit_(limit), deadline_(std::chrono::steady_clock::now() + limit) {
    thread_ = std::thread([this] { watch(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Watchdog::progress(std::string step) {
    std::lock_guard lock(mutex_);
    step_ = std::move(step);
    deadline_ = std::chrono::steady_clock::now() + limit_;
}

void Watchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
        const auto deadline = deadline_;
        // True when woken by the destructor or by progress moving the deadline; false only when
        // the deadline passed untouched.
        if (changed_.wait_until(lock, deadline, [&] { return done_ || deadline_ != deadline; }))
            continue;
        std::fprintf(stderr, "watchdog: no progress for %lld ms at: %s\n",
                     static_cast<long long>(limit_.count()), step_.c_str());
        std::fflush(stderr);
        std::abort();
    }
}

}  // namespace corpgather::test
