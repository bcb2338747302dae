// Every marker routine on 1 MiB texts built to be hard for it: repeated "<", its markers' first
// bytes over and over, its start marker without any end marker, its end markers before its start
// marker, and GBK lead bytes before each marker (every search then has two readings of the text).
// Each must take well under a second; a routine that searched what is left of the text from its
// front every round would take minutes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/hostile_input.h"
#include "text/gbk.h"
#include "text/text_markers.h"
#include "text/url_params.h"

namespace corpgather {
namespace {

struct Routine {
    const char* name;
    std::string start;
    std::string end;
    std::function<std::size_t(std::string_view)> call;  // a size, so nothing is optimized away
};

std::vector<Routine> routines() {
    const std::string th = "<th>" + Utf8ToGbk("注册资本：") + "</th>";
    const auto size = [](const std::string& text) { return text.size(); };
    return {
        {"BetweenText", "<b>", "</b>", [=](auto t) { return size(BetweenText(t, "<b>", "</b>")); }},
        {"BetweenTextNoTags", "<b>", "</b>",
         [=](auto t) { return size(BetweenTextNoTags(t, "<b>", "</b>")); }},
        {"FieldAfterAnchor", "<dt>", "</dd>",
         [=](auto t) { return size(FieldAfterAnchor(t, "<dt>", "<dd>", "</dd>")); }},
        {"NthCellText", "<td class='c1'>", "</td>",
         [=](auto t) { return size(NthCellText(t, "<td class='c1'>", "</td>", 1000000)); }},
        {"HeaderColumnIndex", "<th>", "</th>",
         [=](auto t) { return static_cast<std::size_t>(HeaderColumnIndex(t, th) + 1); }},
        {"StripTags", "<", ">", [=](auto t) { return size(StripTags(t)); }},
        {"NbspToSpace", "&nbsp;", " ", [=](auto t) { return size(NbspToSpace(t)); }},
        {"JoinLinkTexts", "<a>", "</a>",
         [=](auto t) { return size(JoinLinkTexts(t, "<a>", "</a>")); }},
        {"CutBetweenMarks", "<a", ">", [=](auto t) { return size(CutBetweenMarks(t, "<a", ">")); }},
        {"JoinAtLineBreak", "\r\n", "\r\n",
         [=](auto t) { return size(JoinAtLineBreak(t, "\r\n")); }},
        {"ReplaceAllText", "ab", "bbaa",
         [=](auto t) { return size(ReplaceAllText("ab", "bbaa", t)); }},
        {"SetUrlParamInt", "beginPage=", "&",
         [=](auto t) { return SetUrlParamInt(t, "beginPage=", 7).value_or("").size(); }},
        {"SkipListEntries", "<li>", "<i>",
         [=](auto t) { return size(SkipListEntries(t, "<li>", "<i>", 1000000)); }},
        {"GbkToUtf8", "\x81", "\x81", [=](auto t) { return size(GbkToUtf8(t)); }},
    };
}

// All of a marker but its last byte; a one-byte marker itself.
std::string prefix(const std::string& marker) {
    return marker.substr(0, std::max<std::size_t>(1, marker.size() - 1));
}

// The hard texts for a routine with these markers.
std::vector<std::pair<const char*, std::string>> shapes(const Routine& routine) {
    const std::string& a = routine.start;
    const std::string& b = routine.end;
    const std::string lead = "\x81";
    return {
        {"repeated-lt", bench::Fill("<")},
        {"marker-prefixes", bench::Fill(prefix(a) + prefix(b))},
        {"start-without-end", bench::Fill(a + "x", a + "y" + b)},
        {"ends-before-start", bench::Fill(b + ".", a + "y" + b)},
        {"lead-bytes", bench::Fill(lead + a + lead + b)},
    };
}

const bool registered = [] {
    static const std::vector<Routine> all = routines();
    bench::RegisterPerShape(all, shapes);
    return true;
}();

}  // namespace
}  // namespace corpgather
