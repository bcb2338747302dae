/*
 * Checks two parts of per-host pacing. HostOf reduces a URL to the lower-cased host and port that
 * key a connection, and drops the scheme, user info, path, query and fragment. HostSchedule tracks
 * for each host key whether a request is in flight and when the host may next be used. The second
 * test drives the begin, end and freeAt cycle: freeAt gives no value between begin and end, and
 * after end it gives the end time plus a random rest.
 */
#include "fetch/host_schedule.h"

#include <chrono>

#include <gtest/gtest.h>

namespace corpgather {
namespace {

using std::chrono::milliseconds;

TEST(HostOfTest, TheConnectionsHostAndPortInLowerCase) {
    struct Case {
        const char* url;
        const char* host;
    };
    // The last case has no scheme, and it is still cut down to its host.
    const Case cases[] = {
        {"http://Shop.Example.com:8080/a/b.html?x=1", "shop.example.com:8080"},
        {"https://m1x1.shop.localhost/", "m1x1.shop.localhost"},
        {"http://user:pw@market.cn?q=1", "market.cn"},
        {"http://market.cn#top", "market.cn"},
        {"company.localhost/athena/x.html", "company.localhost"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostOf(c.url), c.host) << c.url;
}

TEST(HostScheduleTest, OneRequestPerHostAndARestOfHalfToOneAndAHalfDelays) {
    using Clock = HostSchedule::Clock;
    HostSchedule schedule(milliseconds(100), 7);
    // A host that was never begun is free at once.
    EXPECT_LE(*schedule.freeAt("a"), Clock::now());

    schedule.begin("a");
    EXPECT_FALSE(schedule.freeAt("a").has_value()) << "busy while its request is in flight";
    EXPECT_LE(*schedule.freeAt("b"), Clock::now()) << "other hosts are not held";

    // Two hundred rounds make it all but certain that some rests fall below 90 ms and some above
    // 110 ms, so a fixed rest of 100 ms fails the spread check.
    bool shorter = false;
    bool longer = false;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point ended = Clock::now();
        schedule.end("a", ended);
        const Clock::duration rest = *schedule.freeAt("a") - ended;
        // Each rest lies between half (50 ms) and one and a half times (150 ms) the 100 ms delay.
        EXPECT_GE(rest, milliseconds(50));
        EXPECT_LE(rest, milliseconds(150));
        shorter = shorter || rest < milliseconds(90);
        longer = longer || rest > milliseconds(110);
        schedule.begin("a");
    }
    EXPECT_TRUE(shorter && longer) << "the rests are spread";

    // With a zero delay the rest is zero, so the host is free exactly at the end time passed in.
    HostSchedule none(milliseconds(0), 7);
    none.begin("a");
    const Clock::time_point ended = Clock::now();
    none.end("a", ended);
    EXPECT_EQ(*none.freeAt("a"), ended);
}

}  // namespace
}  // namespace corpgather
