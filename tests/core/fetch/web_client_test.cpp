/*
 * Exercises WebClient against the simulator process: plain fetches, how failures are reported, the
 * read timeout, abort, the body cap set per request and the optional profile headers. The fixture
 * keeps one client for a whole test, so each case also shows that the client stays usable after
 * what came before. Faults are installed through the simulator's /__sim/fault endpoint and cleared
 * with /__sim/reset. /__sim/requests returns a JSON array describing each request received, which
 * the abort and header tests read.
 */
#include "fetch/web_client.h"

#include <future>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/sim_process.h"
#include "support/test_support.h"

namespace corpgather::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() : sim_({"--pages", "2"}) {}

    std::string listing(int page) const {
        return sim_.baseUrl() +
               "/company/company_search.htm?keywords=abc&beginPage=" + std::to_string(page) +
               "&n=y";
    }
    void fault(const std::string& query) { HttpGet(sim_.baseUrl() + "/__sim/fault?" + query); }
    // Parses the simulator's request log. The header test indexes it in the order the requests
    // were sent.
    QJsonArray requests() {
        return QJsonDocument::fromJson(
                   QByteArray::fromStdString(HttpGet(sim_.baseUrl() + "/__sim/requests").body))
            .array();
    }

    SimProcess sim_;
    WebClient client_;
};

// Three rounds on one client show that it keeps giving whole pages when it is reused.
TEST_F(WebClientTest, FetchesAPageWithOneReusedClient) {
    for (int round = 0; round < 3; ++round) {
        const FetchResult result = client_.get(listing(1));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.status, 200);
        EXPECT_THAT(result.body, HasSubstr("route_total"));
    }
}

TEST_F(WebClientTest, FailuresAreReportedWithAReason) {
    struct Case {
        const char* fault;
        const char* reason;
    };
    // The reset and truncate cases require only a non-empty error, because an empty substring
    // always matches. The oversize case names the default 16 MiB cap.
    const Case cases[] = {
        {"kind=status&param=404", "404"},
        {"kind=status&param=503", "503"},
        {"kind=reset", ""},
        {"kind=truncate", ""},
        {"kind=oversize", "16 MiB"},
    };
    for (const Case& c : cases) {
        fault(c.fault);
        const FetchResult result = client_.get(listing(1));
        EXPECT_FALSE(result.ok) << c.fault;
        EXPECT_FALSE(result.aborted) << c.fault;
        EXPECT_THAT(result.error, Not(IsEmpty())) << c.fault;
        EXPECT_THAT(result.error, HasSubstr(c.reason)) << c.fault;
        EXPECT_TRUE(result.body.empty()) << c.fault;
        // These fault rules have no limit on times, so they are cleared before the check that the
        // client still works.
        HttpGet(sim_.baseUrl() + "/__sim/reset");
        EXPECT_TRUE(client_.get(listing(1)).ok) << "client unusable after " << c.fault;
    }
}

// With a 1-second read timeout, a response that keeps sending data slowly still succeeds, and one
// that goes silent fails with a timeout.
TEST_F(WebClientTest, ReadTimeOutCountsSilenceNotSlowness) {
    RequestOptions options;
    options.readTimeout = std::chrono::seconds(1);
    fault("kind=drip&param=300&times=1");  // data keeps coming, slowly
    EXPECT_TRUE(client_.get(listing(1), options).ok);
    fault("kind=hang&param=30&times=1");
    const FetchResult hung = client_.get(listing(1), options);
    EXPECT_FALSE(hung.ok);
    EXPECT_THAT(hung.error, HasSubstr("timed out"));
}

TEST_F(WebClientTest, AbortEndsAFetchInFlightAndEveryLaterOne) {
    fault("kind=hang");
    // The fetch runs on another thread. Waiting until the simulator has logged the request makes
    // abort hit a request that is already in flight.
    auto pending = std::async(std::launch::async, [&] { return client_.get(listing(1)); });
    ASSERT_TRUE(waitFor([&] { return requests().size() >= 1; }));
    client_.abort();
    // The five-second bound keeps the test from hanging if abort does not end the blocked fetch.
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(pending.get().aborted);
    // Abort lasts: a later get on the same client is reported as aborted too.
    EXPECT_TRUE(client_.get(listing(2)).aborted);
}

TEST_F(WebClientTest, BodyCapIsAnOptionOfTheRequest) {
    RequestOptions small;
    // A cap of 1000 bytes is below the size of a listing page, so the request fails without being
    // counted as aborted. The next request uses default options and succeeds, which shows the cap
    // held only for that one call.
    small.maxBodyBytes = 1000;
    const FetchResult capped = client_.get(listing(1), small);
    EXPECT_FALSE(capped.ok);
    EXPECT_FALSE(capped.aborted);
    EXPECT_THAT(capped.error, HasSubstr("larger than 1000 bytes"));
    EXPECT_TRUE(client_.get(listing(1)).ok);
}

TEST_F(WebClientTest, ProfileHeadersGoWithTheRequestsThatAskForThem) {
    RequestOptions profile;
    profile.profileHeaders = true;
    client_.get(listing(1));
    client_.get(listing(1), profile);
    client_.get(listing(2), profile);
    client_.get(listing(2));
    const QJsonArray log = requests();
    ASSERT_EQ(log.size(), 4);
    // Requests 0 and 3 were sent without the option and must carry none of the three headers.
    // Requests 1 and 2 must carry all three.
    for (const int plain : {0, 3}) {
        const QJsonObject headers = log[plain].toObject()["headers"].toObject();
        EXPECT_FALSE(headers.contains("Accept-Charset")) << plain;
        EXPECT_FALSE(headers.contains("Content-Type")) << plain;
        EXPECT_FALSE(headers.contains("User-Agent")) << plain;
    }
    for (int i = 1; i < 3; ++i) {
        const QJsonObject headers = log[i].toObject()["headers"].toObject();
        EXPECT_EQ(headers["Accept-Charset"].toString(), "GBK");
        EXPECT_EQ(headers["Content-Type"].toString(), "application/x-www-form-urlencoded");
        EXPECT_THAT(headers["User-Agent"].toString().toStdString(), HasSubstr("Firefox/3.6.13"));
    }
}

}  // namespace
}  // namespace corpgather::test
