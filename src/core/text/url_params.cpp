#include "text/url_params.h"

#include <climits>

#include "text/gbk_search.h"
#include "text/text_markers.h"
#include "text/whole_number.h"

namespace corpgather {

// Digits with an optional "-", as the number was written into the address; a "+" or blanks
// would make the replaced length below disagree with what was read.
std::optional<int> GetUrlParamInt(std::string_view url, std::string_view key) {
    constexpr WholeNumberRules kRules{.min = INT_MIN, .max = INT_MAX};
    const std::optional<long long> value = ParseWholeNumber(BetweenText(url, key, "&"), kRules);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Replaces as many bytes as the old value has when written in decimal, so a value written with
// leading zeros keeps its surplus digits.
std::optional<std::string> SetUrlParamInt(std::string_view url, std::string_view key, int value) {
    const std::optional<int> old = GetUrlParamInt(url, key);
    if (!old)
        return std::nullopt;
    // The occurrence of the key that GetUrlParamInt read: a byte-wise search would take one
    // that begins on the trail byte of a double-byte character, and edit a different value.
    const size_t valueAt = CutMarked(url, key, "&").startAt + key.size();
    std::string result(url.substr(0, valueAt));
    result += std::to_string(value);
    const size_t oldLength = std::to_string(*old).size();
    if (valueAt + oldLength < url.size())
        result += url.substr(valueAt + oldLength);
    return result;
}

}  // namespace corpgather
