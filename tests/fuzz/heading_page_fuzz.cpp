// The shop layout's readers in its Heading form on a page from the input: the form test, the
// contact block and the profile values.
#include <cstdint>
#include <string_view>

#include "pages/shop_contact_page.h"
#include "pages/shop_profile_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    ShopContactVariantOf(page);
    CompanyRecord record;
    ReadShopContact(page, ShopContactVariant::Heading, record);
    ReadShopProfile(page, ShopContactVariant::Heading, record);
    return 0;
}
