#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "text/text_markers.h"

// The marker routines whose fast forms search cleverly, written as the plain loops they stand
// for: each round searches what is left from its front. They take quadratic time, so they serve
// only as oracles on small texts, in tests and fuzz targets.
namespace corpgather::test {

inline int LiteralHeaderColumnIndex(std::string_view page, std::string_view anchor) {
    const size_t at = page.find(anchor);
    if (at == std::string_view::npos)
        return -1;
    std::string_view after = page.substr(at);
    const size_t rowEnd = after.find("</tr>");
    after = after.substr(0, rowEnd == std::string_view::npos ? 5 : rowEnd + 6);
    std::string_view before = page.substr(0, at);
    const size_t rowStart = before.rfind("<tr>");
    before = rowStart == std::string_view::npos
                 ? before.substr(before.size() - std::min<size_t>(3, before.size()))
                 : before.substr(rowStart);
    std::string row = std::string(before) + std::string(after);
    int k = 0;
    while (row.find("<th>") != std::string::npos) {
        const size_t open = row.find("<th>");
        const size_t cellEnd = row.find("</th>", open);
        const std::string cell =
            row.substr(open, cellEnd == std::string::npos ? std::string::npos : cellEnd + 5 - open);
        if (cell.find(anchor) != std::string::npos)
            break;
        const size_t close = row.find("</th>");
        if (close == std::string::npos)
            break;
        row = row.substr(close + 5);
        ++k;
    }
    return k;
}

// Without the cap at the source's length that the routine adds.
inline std::string LiteralJoinLinkTexts(std::string_view source, std::string_view start,
                                        std::string_view end) {
    std::string joined;
    std::string_view rest = source;
    while (rest.find(start) != std::string_view::npos) {
        joined += ',' + BetweenText(rest, start, end);
        const size_t endAt = rest.find(end);
        const size_t next = endAt == std::string_view::npos ? end.size() : endAt + end.size() + 1;
        rest.remove_prefix(std::min(next, rest.size()));
    }
    return joined.empty() ? joined : joined.substr(1);
}

// Replaces the leftmost occurrence until none is left; with a new text that is not shorter,
// only occurrences that hold a byte of the source.
inline std::string LiteralReplaceAllText(std::string_view oldText, std::string_view newText,
                                         std::string_view source) {
    const bool shrinks = newText.size() < oldText.size();
    std::string text(source);
    std::string fromSource(source.size(), '\1');
    for (size_t at = text.find(oldText); at != std::string::npos;) {
        if (!shrinks &&
            fromSource.compare(at, oldText.size(), std::string(oldText.size(), '\0')) == 0) {
            at = text.find(oldText, at + 1);
            continue;
        }
        text.replace(at, oldText.size(), newText);
        fromSource.replace(at, oldText.size(), std::string(newText.size(), '\0'));
        at = text.find(oldText);
    }
    return text;
}

}  // namespace corpgather::test
