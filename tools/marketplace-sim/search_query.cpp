/*
 * Parses search targets into SearchQuery values, builds targets back from a query, and decides
 * whether a company matches. Incoming values are decoded from GBK to UTF-8 so they compare against
 * company facts, and outgoing ones go through ToGbk and percent-encoding.
 */
#include "search_query.h"

#include <charconv>

#include "gbk_decode.h"
#include "gbk_encode.h"
#include "query_fields.h"

namespace marketsim {

namespace {

// A value that is not valid GBK keeps its ASCII bytes and has each byte from 0x80 up replaced by
// '?', so "abc" followed by a stray high byte becomes "abc?".
std::string FromQueryValue(const std::string& gbk) {
    if (std::optional<std::string> text = FromGbk(gbk))
        return std::move(*text);
    std::string ascii = gbk;
    for (char& c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    }
    return ascii;
}

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Several industries are stored separated by two blanks.
bool HasIndustry(std::string_view industries, std::string_view wanted) {
    // Industries match as whole items, not substrings: in "机械  电子", "电子" matches the second item,
    // while "电" matches neither.
    while (!industries.empty()) {
        const std::size_t gap = industries.find("  ");
        if (industries.substr(0, gap) == wanted)
            return true;
        industries =
            gap == std::string_view::npos ? std::string_view() : industries.substr(gap + 2);
    }
    return false;
}

}  // namespace

std::string SearchQuery::key() const {
    // Each value ends with a byte that no UTF-8 text holds, so no two queries share a key.
    return keywords + '\xFF' + province + '\xFF' + category + '\xFF' + memberType;
}

SearchQuery ParseSearchQuery(std::string_view target) {
    SearchQuery query;
    // A later field of the same name overrides an earlier one, and unknown fields such as n are
    // ignored.
    for (const auto& [name, value] : QueryFields(target)) {
        if (name == "keywords") {
            query.keywords = FromQueryValue(value);
        } else if (name == "province") {
            query.province = FromQueryValue(value);
        } else if (name == "category") {
            query.category = FromQueryValue(value);
        } else if (name == "memberType") {
            query.memberType = FromQueryValue(value);
        } else if (name == "beginPage") {
            int page = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), page);
            // beginPage must consist only of digits, with an optional leading '-', and must fit an
            // int. "3x" or an overflowing number keeps the default 1, while "-1" is taken as it
            // stands.
            if (error == std::errc() && end == value.data() + value.size())
                query.beginPage = page;
        }
    }
    return query;
}

std::string SearchTarget(const SearchQuery& query, int beginPage) {
    // Every field is written even when empty, so each target has the same shape.
    return std::string(kSearchPath) + "?keywords=" + EncodeQueryText(ToGbk(query.keywords)) +
           "&province=" + EncodeQueryText(ToGbk(query.province)) +
           "&category=" + EncodeQueryText(ToGbk(query.category)) +
           "&memberType=" + EncodeQueryText(ToGbk(query.memberType)) +
           "&beginPage=" + std::to_string(beginPage) + "&n=y";
}

bool Matches(const SearchQuery& query, const Company& company) {
    if (!query.province.empty() && company.fact("省份") != query.province)
        return false;
    if (!query.category.empty() && !HasIndustry(company.fact("主营行业"), query.category))
        return false;
    if (!query.memberType.empty() && company.memberType != query.memberType)
        return false;
    std::string_view words = query.keywords;
    // Keywords split at single ASCII blanks, and empty words from repeated blanks are skipped.
    // Each remaining word must occur in the name, the main products or the industries; with no
    // keywords, every company the filters let through matches.
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        if (!word.empty() && !Contains(company.name, word) &&
            !Contains(company.fact("主营产品"), word) && !Contains(company.fact("主营行业"), word))
            return false;
        words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    }
    return true;
}

}  // namespace marketsim
