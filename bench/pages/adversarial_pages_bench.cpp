// The listing parser and each company-page layout's readers on 1 MiB pages built to be hard for
// them: repeated "<", the layout's fixture page over and over, the same with every closing tag
// removed (all the start markers, none of the end markers), a GBK lead byte before every tag, and
// closing header tags before the fixture. Each must take well under a second.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "../support/hostile_input.h"
#include "pages/detail_pages.h"
#include "pages/listing_counts.h"
#include "pages/listing_entries.h"
#include "pages/shop_contact_page.h"
#include "pages/shop_profile_page.h"
#include "text/gbk.h"

namespace corpgather {
namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A fixture of the page tests, as the marketplace serves it (GBK, real tabs and line breaks).
std::string fixture(const std::string& name) {
    std::ifstream file(std::filesystem::path(CORPGATHER_SOURCE_DIR) / "tests/core/pages/fixtures" /
                       name);
    std::stringstream text;
    text << file.rdbuf();
    return Utf8ToGbk(replaceAll(replaceAll(text.str(), "{tab}", "\t"), "{crlf}", "\r\n"));
}

// A listing page of entries as the marketplace writes them.
std::string listingPage() {
    std::string page;
    for (int i = 0; i < 20; ++i) {
        const std::string id = "m" + std::to_string(i);
        page += EntryMark() + id + "\"><a class=\"Title\" gotoDetail=\"2\" href=\"http://" + id +
                ".shop/\" target=\"_blank\" title=\"" + Utf8ToGbk("公司") + id +
                "\" offer-stat=\"com\">" + InquiryMark() + id + "\"></a></li>";
    }
    return page;
}

std::string withoutClosingTags(std::string page) {
    std::string out;
    for (size_t at = 0; at < page.size();) {
        const size_t close = page.find("</", at);
        const size_t end = close == std::string::npos ? std::string::npos : page.find('>', close);
        out.append(page, at, close == std::string::npos ? std::string::npos : close - at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

struct Reader {
    const char* name;
    std::string page;
    std::function<std::size_t(std::string_view)> call;  // a size, so nothing is optimized away
};

std::size_t filled(const CompanyRecord& record) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < kCompanyColumnCount; ++i)
        bytes += record[static_cast<CompanyColumn>(i)].size();
    return bytes;
}

std::vector<Reader> readers() {
    const auto shop = [](ShopContactVariant variant, bool contact) {
        return [=](std::string_view page) {
            CompanyRecord record;
            if (contact)
                ReadShopContact(page, variant, record);
            else
                ReadShopProfile(page, variant, record);
            return filled(record) + static_cast<std::size_t>(ShopContactVariantOf(page));
        };
    };
    return {
        {"ListingCursor", listingPage(),
         [](std::string_view page) {
             ListingCursor cursor(page);
             ListingEntry entry;
             std::size_t entries = 0;
             while (cursor.next(entry))
                 ++entries;
             return entries + ReadListingCounts(page).totalNum.size();
         }},
        {"DetailContact", fixture("detail_contact.html"),
         [](std::string_view page) {
             CompanyRecord record;
             ReadDetailContact(page, "http://member.localhost/user/m1.html", record);
             return filled(record);
         }},
        {"DetailProfile", fixture("detail_profile.html"),
         [](std::string_view page) {
             CompanyRecord record;
             ReadDetailProfile(page, record);
             return filled(record);
         }},
        {"TitleBarContact", fixture("titlebar_contact.html"),
         shop(ShopContactVariant::TitleBar, true)},
        {"TitleBarProfile", fixture("titlebar_profile.html"),
         shop(ShopContactVariant::TitleBar, false)},
        {"HeadingContact", fixture("heading_contact.html"),
         shop(ShopContactVariant::Heading, true)},
        {"HeadingProfile", fixture("heading_profile.html"),
         shop(ShopContactVariant::Heading, false)},
    };
}

std::vector<std::pair<const char*, std::string>> shapes(const std::string& page) {
    return {
        {"repeated-lt", bench::Fill("<")},
        {"page-repeated", bench::Fill(page)},
        {"no-closing-tags", bench::Fill(withoutClosingTags(page))},
        {"lead-bytes", bench::Fill(replaceAll(page, "<", "\x81<"))},
        {"closing-th-first", bench::Fill("</th>", page)},
    };
}

const bool registered = [] {
    static const std::vector<Reader> all = readers();
    bench::RegisterPerShape(all, [](const Reader& reader) { return shapes(reader.page); });
    return true;
}();

}  // namespace
}  // namespace corpgather
