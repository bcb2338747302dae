/*
 * Converts argument bytes to UTF-16 and back so that every byte survives the round trip.
 * ArgumentText decodes each valid UTF-8 sequence with decodeAt and appends it as one or two UTF-16
 * units. Each byte that starts no valid sequence becomes a single unit, U+DC00 plus the byte.
 * ArgumentBytes reverses this: surrogate pairs become four-byte UTF-8, units U+DC80..U+DCFF become
 * their original byte, and any other unpaired surrogate becomes U+FFFD.
 */
#include "base/program_arguments.h"

#include <utility>

namespace corpgather {
namespace {

// Bytes below 0x80 always decode, so only bytes 0x80..0xFF are ever carried. They land in
// U+DC80..U+DCFF; for example, byte 0xFF becomes U+DCFF.
constexpr char16_t kCarriedByte = 0xDC00;

// The code point of the UTF-8 sequence at `at` and its length; length 0 when the bytes there
// are no valid sequence (a stray or missing continuation byte, an overlong form, a surrogate,
// a value beyond U+10FFFF).
std::pair<char32_t, size_t> decodeAt(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    size_t length;
    char32_t value;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        // `smallest` rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it is
        // refused.
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the argument, such as a lone E4 as its last byte, is
    // invalid.
    if (at + length > bytes.size())
        return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0, 0};
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Refusing encoded surrogates means no decoded character can ever equal a carried-byte unit.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {0, 0};
    return {value, length};
}

void appendUtf16(std::u16string& text, char32_t value) {
    if (value < 0x10000) {
        text += static_cast<char16_t>(value);
        return;
    }
    value -= 0x10000;
    // Example: U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D and the
    // low unit is 0xDC00 + 0x200 = 0xDE00.
    text += static_cast<char16_t>(0xD800 + (value >> 10));
    text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
}

void appendUtf8(std::string& bytes, char32_t value) {
    if (value < 0x80) {
        bytes += static_cast<char>(value);
    } else if (value < 0x800) {
        bytes += static_cast<char>(0xC0 | (value >> 6));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        bytes += static_cast<char>(0xE0 | (value >> 12));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (value >> 18));
        bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string ArgumentText(std::string_view bytes) {
    std::u16string text;
    // Each byte yields at most one unit, and a four-byte sequence yields two, so the text never
    // outgrows the byte count.
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const auto [value, length] = decodeAt(bytes, at);
        if (length == 0) {
            // Only one byte is carried and skipped, so a valid sequence that starts right after a
            // stray byte still decodes.
            text += static_cast<char16_t>(kCarriedByte + static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        appendUtf16(text, value);
        at += length;
    }
    return text;
}

std::string ArgumentBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        // The pair test comes first so that a high unit followed by a low unit becomes one code
        // point, not two replacement characters.
        if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
            appendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                  (char32_t(text[at + 1]) - 0xDC00));
            ++at;
        } else if (unit >= kCarriedByte + 0x80 && unit <= kCarriedByte + 0xFF) {
            bytes += static_cast<char>(unit - kCarriedByte);
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace corpgather
