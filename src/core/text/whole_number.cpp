/*
 * Reads a signed whole number under rules each caller supplies: it trims the rule's blank bytes
 * from both ends, takes one sign and an optional hex prefix, reads the rest as an unsigned
 * magnitude, then applies the sign and checks [min, max].
 */
#include "text/whole_number.h"

#include <charconv>

namespace corpgather {

std::optional<long long> ParseWholeNumber(std::string_view text, const WholeNumberRules& rules) {
    const std::size_t first = text.find_first_not_of(rules.blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    // Both ends are trimmed together; with blanks " ", the text " 12 " gives first 1 and last 2,
    // so "12" remains.
    text = text.substr(first, text.find_last_not_of(rules.blanks) - first + 1);

    bool negative = false;
    if (text.front() == '-' || (rules.plusSign && text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two bytes are required, so a bare "0x" stays decimal and is rejected.
    if (rules.hexPrefix && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // The magnitude is read unsigned, so a second sign after the first is no number.
    unsigned long long magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;

    constexpr auto kMaxMagnitude = static_cast<unsigned long long>(LLONG_MAX);
    // A magnitude of LLONG_MAX + 1 passes only when negative and becomes LLONG_MIN directly, since
    // negating it as a long long would overflow.
    if (magnitude > kMaxMagnitude + (negative ? 1 : 0))
        return std::nullopt;
    const long long value = !negative                   ? static_cast<long long>(magnitude)
                            : magnitude > kMaxMagnitude ? LLONG_MIN
                                                        : -static_cast<long long>(magnitude);
    if (value < rules.min || value > rules.max)
        return std::nullopt;
    return value;
}

}  // namespace corpgather
