/*
 * Splits a request target's query into decoded name/value pairs and converts bytes to and from
 * percent-encoding. Fields are split on the raw text before decoding, so an escaped %26 or %3D
 * stays inside its field.
 */
#include "query_fields.h"

#include <charconv>

namespace marketsim {

std::string DecodeQueryText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after '%': "a+b%41" gives "a bA", while "%4g" or a '%'
        // too near the end is copied as it is.
        unsigned byte = 0;
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16).ptr ==
                       text.data() + i + 3) {
            out += static_cast<char>(byte);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

QueryFieldList QueryFields(std::string_view target) {
    QueryFieldList fields;
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos)
        return fields;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        const std::size_t equals = field.find('=');
        // Empty fields, such as the one between "&&", are skipped. A field without '=' gets an
        // empty value, so "?a=1&b&c=x=y" yields (a,1), (b,"") and (c,"x=y").
        if (!field.empty()) {
            fields.emplace_back(DecodeQueryText(field.substr(0, equals)),
                                equals == std::string_view::npos
                                    ? std::string()
                                    : DecodeQueryText(field.substr(equals + 1)));
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return fields;
}

std::string EncodeQueryText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        // '+' and the blank are escaped too (a blank becomes %20), so DecodeQueryText reads the
        // result back byte for byte.
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace marketsim
