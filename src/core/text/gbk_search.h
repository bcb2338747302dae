#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Marker search that respects GBK character boundaries, counted from the start of the text
// that is searched.
namespace corpgather {

// The first occurrence of `needle` that begins a character; npos when there is none.
size_t FindAtCharStart(std::string_view text, std::string_view needle);

// One cut of BetweenText.
struct MarkedCut {
    size_t startAt;         // npos when no start marker was accepted
    std::string_view text;  // a view into the source
};

// BetweenText's cut: the text is seen up to its first zero byte only.
MarkedCut CutMarked(std::string_view source, std::string_view start, std::string_view end);

// The readings of a text that begin at each of its bytes. Two readings agree wherever both see
// a character start, and from there on; this tells in constant time where a byte stands in the
// reading that begins at another.
class GbkReadings final {
public:
    explicit GbkReadings(std::string_view text);

    // Whether `pos` begins a character when the text is read from `anchor` (<= pos) on.
    bool startsChar(size_t anchor, size_t pos) const;

    // Where the reading from `anchor` meets the reading from the text's start.
    size_t meets(size_t anchor) const { return meet_[anchor]; }

private:
    std::vector<bool> start_;  // character starts of the reading from the text's start
    std::vector<size_t> meet_;
};

// CutMarked(text.substr(from), start, end) for any `from`, each answered by lookups in
// logarithmic time once the text has been read through (in linear time and memory), for
// routines that cut a text again and again from later and later positions.
class MarkedCutter final {
public:
    MarkedCutter(std::string_view text, std::string_view start, std::string_view end);

    // The text of the cut from `from` on (a view into the text); empty when there is none.
    std::string_view cut(size_t from) const;

private:
    // A marker's occurrences, split by whether they begin a character of the reading from the
    // text's start; each list ascending.
    struct Occurrences {
        std::vector<size_t> onStart;
        std::vector<size_t> offStart;
    };

    Occurrences occurrencesOf(std::string_view marker) const;
    // The first occurrence that begins a character when the text is read from `from` on.
    size_t firstFrom(const Occurrences& occurrences, size_t from) const;

    std::string_view text_;
    size_t startLength_;
    size_t endLength_;
    GbkReadings readings_;
    Occurrences starts_;
    Occurrences ends_;
    std::vector<size_t> zeros_;
};

}  // namespace corpgather
