#include "text/byte_trim.h"
#include "text/text_markers.h"

namespace corpgather {

std::string ReverseText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

std::string JoinAtLineBreak(std::string_view source, std::string_view separator) {
    const size_t at = source.find(separator);
    if (at == std::string_view::npos)
        return std::string(source);
    std::string joined(source.substr(0, at));
    joined += TrimLeftBytes(source.substr(at + separator.size()));
    return joined;
}

// Replacing the leftmost occurrence again and again can form new occurrences across the seam
// of an inserted text. With a shorter new text every replacement shortens the text, so that
// always ends. With one as long or longer it may never end ("ab" -> "bbaa" in "aab" grows
// without end), so then an occurrence is replaced only while it holds at least one byte of the
// source: each replacement uses up a source byte, and there are at most as many replacements
// as the source has bytes. An occurrence made wholly of inserted bytes stays.
//
// The source is read once into `out`, in which every occurrence left is wholly inserted; a new
// one must end at the byte just read. The inserted text is read next, as the source would be.
std::string ReplaceAllText(std::string_view oldText, std::string_view newText,
                           std::string_view source) {
    if (oldText.empty())
        return std::string(source);
    const char last = oldText.back();
    const bool shrinks = newText.size() < oldText.size();
    std::string out;
    std::string fromSource;  // per byte of `out`: 1 when it is a byte of the source
    out.reserve(source.size());
    fromSource.reserve(source.size());
    std::string pending;  // inserted bytes still to be read, the next one at the back
    size_t next = 0;
    while (true) {
        if (!pending.empty()) {
            out += pending.back();
            fromSource += '\0';
            pending.pop_back();
            if (out.back() != last)
                continue;
        } else {
            if (next >= source.size())
                break;
            // Only a byte equal to the marker's last one can complete an occurrence.
            const size_t stop = source.find(last, next);
            const size_t upto = stop == std::string_view::npos ? source.size() : stop + 1;
            out.append(source.substr(next, upto - next));
            fromSource.append(upto - next, '\1');
            next = upto;
            if (stop == std::string_view::npos)
                break;
        }
        if (!std::string_view(out).ends_with(oldText))
            continue;
        const size_t at = out.size() - oldText.size();
        if (!shrinks &&
            std::string_view(fromSource).substr(at).find('\1') == std::string_view::npos)
            continue;
        out.resize(at);
        fromSource.resize(at);
        pending.append(newText.rbegin(), newText.rend());
    }
    return out;
}

}  // namespace corpgather
