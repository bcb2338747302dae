#include "text/gbk_search.h"

#include <algorithm>
#include <cstring>

namespace corpgather {
namespace {

constexpr auto npos = std::string_view::npos;

bool isLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// A lead byte without a valid trail byte after it stands alone, as the decoder reads it.
size_t charLength(std::string_view text, size_t pos) {
    return isLeadByte(text[pos]) && pos + 1 < text.size() && isTrailByte(text[pos + 1]) ? 2 : 1;
}

bool hasZero(std::string_view text, size_t length) {
    return std::memchr(text.data(), '\0', length) != nullptr;
}

}  // namespace

// A byte below 0x40 is neither a lead nor a trail byte, so it is a character of its own: the
// walk to a hit begins after the last such byte before it instead of at the last boundary, and a
// hit deep in a page costs the few bytes since its last tag or blank, not the page up to it.
size_t FindAtCharStart(std::string_view text, std::string_view needle) {
    size_t boundary = 0;
    for (size_t hit = text.find(needle); hit != npos; hit = text.find(needle, hit + 1)) {
        for (size_t back = hit; back > boundary; --back) {
            if (static_cast<unsigned char>(text[back - 1]) < 0x40) {
                boundary = back;
                break;
            }
        }
        while (boundary < hit)
            boundary += charLength(text, boundary);
        if (boundary == hit)
            return hit;
    }
    return npos;
}

// Every match is checked for a zero byte before its end, rather than cutting the text at its
// first zero beforehand, so a cut near the front costs only the bytes up to it.
MarkedCut CutMarked(std::string_view source, std::string_view start, std::string_view end) {
    const size_t startAt = FindAtCharStart(source, start);
    if (startAt == npos || hasZero(source, startAt + start.size())) {
        return {npos, {}};
    }
    const std::string_view rest = source.substr(startAt + start.size());
    const size_t endAt = FindAtCharStart(rest, end);
    if (endAt == npos || hasZero(rest, endAt + end.size()))
        return {startAt, {}};
    return {startAt, rest.substr(0, endAt)};
}

GbkReadings::GbkReadings(std::string_view text)
    : start_(text.size() + 1, false), meet_(text.size() + 1) {
    for (size_t pos = 0; pos < text.size(); pos += charLength(text, pos))
        start_[pos] = true;
    start_[text.size()] = true;
    meet_[text.size()] = text.size();
    // The reading from `pos` goes on as the one from the end of its first character.
    for (size_t pos = text.size(); pos-- > 0;) {
        meet_[pos] = start_[pos] ? pos : meet_[pos + charLength(text, pos)];
    }
}

bool GbkReadings::startsChar(size_t anchor, size_t pos) const {
    // Before they meet, the two readings never share a character start, and no byte is the
    // second of a character in both; so each byte there starts a character in exactly one.
    return pos >= meet_[anchor] ? start_[pos] : !start_[pos];
}

MarkedCutter::MarkedCutter(std::string_view text, std::string_view start, std::string_view end)
    : text_(text),
      startLength_(start.size()),
      endLength_(end.size()),
      readings_(text),
      starts_(occurrencesOf(start)),
      ends_(occurrencesOf(end)) {
    for (size_t at = text.find('\0'); at != npos; at = text.find('\0', at + 1))
        zeros_.push_back(at);
}

MarkedCutter::Occurrences MarkedCutter::occurrencesOf(std::string_view marker) const {
    Occurrences occurrences;
    for (size_t at = text_.find(marker); at != npos; at = text_.find(marker, at + 1)) {
        (readings_.startsChar(0, at) ? occurrences.onStart : occurrences.offStart).push_back(at);
    }
    return occurrences;
}

size_t MarkedCutter::firstFrom(const Occurrences& occurrences, size_t from) const {
    // Up to where the reading from `from` meets the one from the start, its characters begin
    // exactly where the latter's do not; from there on both agree.
    const size_t meet = readings_.meets(from);
    const auto off =
        std::lower_bound(occurrences.offStart.begin(), occurrences.offStart.end(), from);
    if (off != occurrences.offStart.end() && *off < meet)
        return *off;
    const auto on = std::lower_bound(occurrences.onStart.begin(), occurrences.onStart.end(), meet);
    return on == occurrences.onStart.end() ? npos : *on;
}

std::string_view MarkedCutter::cut(size_t from) const {
    const size_t startAt = firstFrom(starts_, from);
    if (startAt == npos)
        return {};
    const auto zero = std::lower_bound(zeros_.begin(), zeros_.end(), from);
    const size_t visibleEnd = zero == zeros_.end() ? text_.size() : *zero;
    const size_t textAt = startAt + startLength_;
    if (textAt > visibleEnd)
        return {};
    const size_t endAt = firstFrom(ends_, textAt);
    if (endAt == npos || endAt + endLength_ > visibleEnd)
        return {};
    return text_.substr(textAt, endAt - textAt);
}

}  // namespace corpgather
