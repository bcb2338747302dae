#include "store/derived_key.h"

#include <nettle/pbkdf2.h>

#include <map>
#include <mutex>
#include <utility>

namespace corpgather::store_detail {
namespace {

// SQLCipher 3's defaults, with which every database file of the program was made.
constexpr unsigned kRounds = 64000;
constexpr std::size_t kKeyBytes = 32;

std::mutex mutex;
std::map<std::pair<std::string, std::string>, std::string> derived;

std::string rawNotation(const uint8_t* key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "x'";
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        text += kHex[key[i] >> 4];
        text += kHex[key[i] & 15];
    }
    text += '\'';
    return text;
}

}  // namespace

std::string RawKey(std::string_view passphrase, std::string_view salt) {
    std::pair<std::string, std::string> inputs{passphrase, salt};
    {
        std::lock_guard lock(mutex);
        if (const auto known = derived.find(inputs); known != derived.end())
            return known->second;
    }
    // Derived outside the lock: two threads deriving the same key at once both get it right.
    uint8_t key[kKeyBytes];
    pbkdf2_hmac_sha1(passphrase.size(), reinterpret_cast<const uint8_t*>(passphrase.data()),
                     kRounds, salt.size(), reinterpret_cast<const uint8_t*>(salt.data()), kKeyBytes,
                     key);
    std::string raw = rawNotation(key);
    std::lock_guard lock(mutex);
    derived.emplace(std::move(inputs), raw);
    return raw;
}

}  // namespace corpgather::store_detail
