#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The key SQLCipher derives from a passphrase, kept for the process: deriving it takes tens of
// milliseconds by design, and every thread opens a connection of its own.
namespace corpgather::store_detail {

// The bytes at the start of a database file that SQLCipher salts its key derivation with.
inline constexpr std::size_t kKeySaltBytes = 16;

// The key for a file whose first kKeySaltBytes bytes are `salt`, as SQLCipher 3 derives it from
// `passphrase` (PBKDF2-HMAC-SHA1, 64,000 rounds, 32 bytes), in SQLCipher's raw-key notation
// "x'…'". Derived on the first call for a passphrase and salt and remembered after that.
std::string RawKey(std::string_view passphrase, std::string_view salt);

}  // namespace corpgather::store_detail
