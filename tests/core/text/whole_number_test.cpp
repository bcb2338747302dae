/*
 * Runs ParseWholeNumber over one table of cases under four rule sets, from the defaults up to the
 * settings reader's. Each case names its text, its rules, and either the value expected or nullopt
 * for a refusal, and a failure message quotes the text so that blanks show.
 */
#include "text/whole_number.h"

#include <climits>
#include <optional>

#include <gtest/gtest.h>

namespace corpgather {
namespace {

// The rules of the program's readers: an address value, a numeric column's text, a new task's
// number and a settings value.
constexpr WholeNumberRules kBare{};
constexpr WholeNumberRules kSpaces{.blanks = " "};
constexpr WholeNumberRules kSigned{.blanks = " \t", .plusSign = true};
// Only this set narrows the range: 2147483648 and -0x80000001 are refused here, though both fit a
// long long.
constexpr WholeNumberRules kSetting{
    .blanks = " \t", .plusSign = true, .hexPrefix = true, .min = INT_MIN, .max = INT_MAX};

TEST(ParseWholeNumber, ReadsWhatTheRulesAllowAndNothingElse) {
    struct Case {
        const char* text;
        // A reference to one of the namespace-scope rule sets above, which outlive the array.
        const WholeNumberRules& rules;
        std::optional<long long> expected;
    };
    // The defaults take every long long, LLONG_MIN included, and refuse one past either end. Under
    // every set a leading zero stays decimal, so 010 is ten even where 0x is allowed.
    const Case cases[] = {
        {"12", kBare, 12},
        {"007", kBare, 7},
        {"-3", kBare, -3},
        {"-0", kBare, 0},
        {"9223372036854775807", kBare, LLONG_MAX},
        {"-9223372036854775808", kBare, LLONG_MIN},
        {"9223372036854775808", kBare, std::nullopt},
        {"-9223372036854775809", kBare, std::nullopt},
        {"", kBare, std::nullopt},
        {"-", kBare, std::nullopt},
        {"+3", kBare, std::nullopt},
        {" 3", kBare, std::nullopt},
        {"1a", kBare, std::nullopt},
        {"0x10", kBare, std::nullopt},
        {" 42 ", kSpaces, 42},
        {"\t42", kSpaces, std::nullopt},
        {"   ", kSpaces, std::nullopt},
        {"4 2", kSpaces, std::nullopt},
        {"\t+5 ", kSigned, 5},
        {"+", kSigned, std::nullopt},
        {"+-3", kSigned, std::nullopt},
        {"--3", kSigned, std::nullopt},
        {"- 3", kSigned, std::nullopt},
        {"5.5", kSigned, std::nullopt},
        {"0x1F", kSetting, 31},
        {"0X10", kSetting, 16},
        {"-0x10", kSetting, -16},
        {"+0x10", kSetting, 16},
        {"0x", kSetting, std::nullopt},
        {"0xZ", kSetting, std::nullopt},
        {"0x-1", kSetting, std::nullopt},
        {"010", kSetting, 10},
        {"2147483647", kSetting, INT_MAX},
        {"-2147483648", kSetting, INT_MIN},
        {"2147483648", kSetting, std::nullopt},
        {"-0x80000001", kSetting, std::nullopt},
        {"99999999999999999999999", kSetting, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text, c.rules), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace corpgather
