#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marketsim {

// Name and value of each field of a query, in order, percent-decoded to their bytes.
using QueryFieldList = std::vector<std::pair<std::string, std::string>>;

// Percent-decoding as forms send it: "+" is a blank, a malformed escape stays as it is.
std::string DecodeQueryText(std::string_view text);

// The fields after the first '?' of a request target, each split at its first '=', so an
// unescaped match=beginPage=3 still works.
QueryFieldList QueryFields(std::string_view target);

// Every byte except the unreserved ASCII ones as %XX (upper-case hex), as a GBK page's form
// sends its values.
std::string EncodeQueryText(std::string_view bytes);

}  // namespace marketsim
