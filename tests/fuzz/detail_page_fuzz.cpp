// The detail layout's contact and profile readers on a page from the input.
#include <cstdint>
#include <string_view>

#include "pages/detail_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    CompanyRecord record;
    ReadDetailContact(page, "http://member.localhost/user/m1.html", record);
    ReadDetailProfile(page, record);
    return 0;
}
