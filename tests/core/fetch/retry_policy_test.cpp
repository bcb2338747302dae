#include "fetch/retry_policy.h"

#include <gtest/gtest.h>

namespace corpgather {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryPolicyTest, SettingsOutOfRangeAreBroughtIntoIt) {
    const struct {
        int tryNum, retryDelay;
        int attempts;
        milliseconds base;
    } cases[] = {
        {3, 2, 3, seconds(2)},
        {0, -5, 1, seconds(0)},  // a page is always tried once; no negative wait
        {-2, 0, 1, seconds(0)},
        {10, 600, 10, seconds(60)},  // the delay is capped at a minute
    };
    for (const auto& c : cases) {
        const RetryPolicy policy = MakeRetryPolicy(c.tryNum, c.retryDelay);
        EXPECT_EQ(policy.attempts, c.attempts) << c.tryNum;
        EXPECT_EQ(policy.baseDelay, c.base) << c.retryDelay;
        EXPECT_EQ(policy.maxDelay, seconds(60));
    }
}

// The wait doubles per failed try, lies in the upper half of its backoff, never beyond the
// cap; a Retry-After replaces it, capped alike.
TEST(RetryPolicyTest, WaitsGrowExponentiallyWithJitterUpToTheCap) {
    const RetryPolicy policy = MakeRetryPolicy(3, 2);
    const struct {
        int failed;
        std::optional<seconds> retryAfter;
        double jitter;
        milliseconds wait;
    } cases[] = {
        {1, {}, 0.0, milliseconds(1000)},    {1, {}, 0.5, milliseconds(1500)},
        {1, {}, 0.75, milliseconds(1750)},   {2, {}, 0.0, milliseconds(2000)},
        {3, {}, 0.5, milliseconds(6000)},    {6, {}, 0.0, milliseconds(30000)},
        {40, {}, 0.75, milliseconds(52500)}, {1, seconds(7), 0.7, seconds(7)},
        {3, seconds(0), 0.7, seconds(0)},    {1, seconds(3600), 0.0, seconds(60)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetryWait(policy, c.failed, c.retryAfter, c.jitter), c.wait)
            << "after " << c.failed << " tries, jitter " << c.jitter;
    }
    EXPECT_EQ(RetryWait(MakeRetryPolicy(3, 0), 5, std::nullopt, 0.9), milliseconds(0));
}

}  // namespace
}  // namespace corpgather
