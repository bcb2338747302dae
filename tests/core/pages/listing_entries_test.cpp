/*
 * Checks how search listing pages are read. ListingCursor steps through the offer entries of a GBK
 * page in order. ListingPageFault gives a fault text for a page, which is empty when the page can
 * be taken. ReadListingCounts reads the total count and the page count as text. The entry helper
 * builds one entry in the page's markup: the member id appears in two attributes, the name as both
 * the title and the link text, and the source URL as the link target.
 */
#include "pages/listing_entries.h"

#include <gtest/gtest.h>

#include "pages/listing_counts.h"
#include "text/gbk.h"

namespace corpgather {
namespace {

std::string entry(const std::string& member, const std::string& name, const std::string& url) {
    return Utf8ToGbk(R"(<li class="offer paGetId" id="offer1"><div companyId=")" + member +
                     R"("><a class="Title" gotoDetail="2" href=")" + url +
                     R"(" target="_blank" title=")" + name + R"(" offer-stat="com">)" + name +
                     R"(</a><a href="#nogo" title="将您的询价单发送给该供应商" memberid=")" +
                     member + R"(">询价</a></li>)");
}

TEST(ListingCursorTest, TakesEachEntryInOrder) {
    const std::string page = Utf8ToGbk("<ul>") + entry("m1", "宁波丂模具厂", "http://a/1") +
                             entry("m2", "上海机械", "http://a/2") + Utf8ToGbk("</ul>");
    ListingCursor cursor(page);
    ListingEntry e;
    ASSERT_TRUE(cursor.next(e));
    EXPECT_EQ(e.memberId, "m1");
    // The company name is kept in GBK in the entry, so it is converted before the comparison. The
    // member id and the URL are ASCII and are compared directly.
    EXPECT_EQ(GbkToUtf8(e.companyName), "宁波丂模具厂");
    EXPECT_EQ(e.sourceUrl, "http://a/1");
    ASSERT_TRUE(cursor.next(e));
    EXPECT_EQ(e.memberId, "m2");
    EXPECT_FALSE(cursor.next(e));
}

TEST(ListingCursorTest, EntryWithoutInquiryMarkStillAdvances) {
    std::string broken = entry("m1", "甲", "http://a/1");
    // Cuts the entry at the inquiry link and drops everything after it. The cursor must still move
    // on to the next entry instead of stopping or merging the two.
    broken.erase(broken.find(InquiryMark()));
    const std::string page = broken + entry("m2", "乙", "http://a/2");
    ListingCursor cursor(page);
    ListingEntry e;
    ASSERT_TRUE(cursor.next(e));
    EXPECT_EQ(e.memberId, "m1");
    ASSERT_TRUE(cursor.next(e));
    EXPECT_EQ(e.memberId, "m2");
    EXPECT_FALSE(cursor.next(e));
}

TEST(ListingPageFaultTest, APageIsTakenOnlyWhenEveryEntryHasItsMemberAndName) {
    const std::string good = entry("m1", "甲", "http://a/1");
    std::string cutByNul = entry("m3", "丙厂", "http://a/3");
    // The NUL goes two bytes in, right after the first double-byte character of the name's first
    // occurrence.
    cutByNul.insert(cutByNul.find(Utf8ToGbk("丙厂")) + 2, 1, '\0');
    const struct {
        const char* name;
        std::string page;
        std::string_view fault;
    } cases[] = {
        {"two whole entries", good + entry("m2", "乙", "http://a/2"), ""},
        {"a login page", Utf8ToGbk("<html><form>请登录</form></html>"), "no entries"},
        {"an empty page", "", "no entries"},
        {"no member id", good + entry("", "乙", "http://a/2"), "entry without member id"},
        {"no name", entry("m2", "", "http://a/2") + good, "entry without company name"},
        // The text is read up to a NUL: a value cut by one is not found.
        {"a NUL in a name", good + cutByNul, "entry without company name"},
    };
    // Good entries are placed before the bad one in some cases and after it in others, so the
    // fault is found wherever the bad entry sits.
    for (const auto& c : cases)
        EXPECT_EQ(ListingPageFault(c.page), c.fault) << c.name;
}

TEST(ListingCountsTest, ReadsTheCountTexts) {
    const ListingCounts counts =
        ReadListingCounts(Utf8ToGbk(R"(<em id="route_total">1234</em> … 共<b>62</b>页)"));
    // Both counts stay as the text found on the page and are not turned into numbers.
    EXPECT_EQ(counts.totalNum, "1234");
    EXPECT_EQ(counts.totalPage, "62");
    // Missing count texts give empty strings, not a failure.
    EXPECT_EQ(ReadListingCounts("nothing").totalPage, "");
}

}  // namespace
}  // namespace corpgather
