#include "gbk_decode.h"

#include <iconv.h>

namespace marketsim {

std::optional<std::string> FromGbk(std::string_view gbk) {
    // Decoding is rare (search queries), so a descriptor per call costs nothing worth keeping.
    const iconv_t handle = iconv_open("UTF-8", "GBK");
    if (handle == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(gbk.size() * 3 + 4, '\0');  // no GBK byte grows beyond three UTF-8 bytes
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* dest = out.data();
    std::size_t destLeft = out.size();
    const bool converted = iconv(handle, &in, &inLeft, &dest, &destLeft) != static_cast<size_t>(-1);
    iconv_close(handle);
    if (!converted)
        return std::nullopt;
    out.resize(out.size() - destLeft);
    return out;
}

}  // namespace marketsim
