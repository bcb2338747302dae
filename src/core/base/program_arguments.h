#pragma once

#include <string>
#include <string_view>

// Command-line arguments as the system gives them. An argument is bytes, and a path may hold
// bytes that are no UTF-8 (a folder named in GBK). Such bytes are carried in the text as the
// code points U+DC80..U+DCFF, which no valid UTF-8 yields, so that an argument can be parsed as
// text and a path turned back into the very bytes it came as.
namespace corpgather {

std::u16string ArgumentText(std::string_view bytes);

// The bytes of an argument's text: the carried bytes as they were, everything else in UTF-8.
std::string ArgumentBytes(std::u16string_view text);

}  // namespace corpgather
