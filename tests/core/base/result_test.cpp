#include "base/result.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace corpgather {
namespace {

TEST(Result, HoldsEitherAValueOrAFailureWithItsMessage) {
    const Result<int> zero = 0;
    EXPECT_TRUE(zero);
    EXPECT_EQ(zero.value(), 0);
    EXPECT_EQ(zero.error(), "");
    EXPECT_EQ(zero, 0);

    const Result<int> failed = Failure{"disk says no"};
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk says no");
    // A failure equals no value, not even the one a failed read used to stand in for.
    EXPECT_FALSE(failed == 0);
    EXPECT_THROW(static_cast<void>(failed.value()), BadResultAccess);
    const Result<std::string> handedOn = failed.failure();
    EXPECT_EQ(handedOn.error(), "disk says no");

    const Result<std::optional<int>> absent = std::optional<int>();
    EXPECT_TRUE(absent);
    EXPECT_EQ(absent, std::nullopt);

    const Result<void> done;
    EXPECT_TRUE(done);
    const Result<void> refused = Failure{""};
    EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace corpgather
