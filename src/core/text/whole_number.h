#pragma once

#include <climits>
#include <optional>
#include <string_view>

namespace corpgather {

// What a reader accepts around and in front of the digits. Every reader takes an optional
// "-"; the rest differs with where the text comes from, so each reader states its own rules.
struct WholeNumberRules {
    std::string_view blanks;  // bytes trimmed from both ends; none: the text is the number
    bool plusSign = false;    // a leading "+" is read as well as a "-"
    bool hexPrefix = false;   // "0x" or "0X" introduces hexadecimal digits
    long long min = LLONG_MIN;
    long long max = LLONG_MAX;
};

// The value of a whole number written in decimal (or hexadecimal after "0x" where the rules
// allow it) with an optional sign; nothing when the text holds anything else, is empty, or the
// value lies outside [min, max].
std::optional<long long> ParseWholeNumber(std::string_view text,
                                          const WholeNumberRules& rules = {});

}  // namespace corpgather
