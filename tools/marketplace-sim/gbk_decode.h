#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marketsim {

// GBK bytes as UTF-8 text; nullopt for bytes that are not valid GBK.
std::optional<std::string> FromGbk(std::string_view gbk);

}  // namespace marketsim
