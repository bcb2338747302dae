// The page cuts that search with memmem must give what the text routines give on the whole page.
#include "pages/page_search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/gbk.h"
#include "text/text_markers.h"

namespace corpgather::test {
namespace {

using namespace std::string_literals;

// Places each marker at every third offset of filler pages of sizes 0 to 69. The filler alternates
// between 'a' and 'b' with the size, so the markers "aa" and "ab" overlap the filler and the first
// match may come before the placed marker.
TEST(PageSearch, FindFirstIsTheFirstByteWiseOccurrence) {
    const std::string markers[] = {"<th>", "ab", "aa", "<th>企业",
                                   R"(<div align="right"><strong>)"};
    for (const std::string& marker : markers) {
        for (size_t size = 0; size < 70; ++size) {
            // The bound keeps the marker inside the page. Pages shorter than the marker get no
            // marker and are checked only as plain pages.
            for (size_t at = 0; at + marker.size() <= size; at += 3) {
                std::string page(size, 'a' + static_cast<char>(size % 2));
                page.replace(at, marker.size(), marker);
                ASSERT_EQ(FindFirst(page, marker), std::string_view(page).find(marker))
                    << marker << " in " << page;
            }
            // A page of 'x' contains none of the markers, so the search must report npos,
            // including for the empty page.
            const std::string plain(size, 'x');
            ASSERT_EQ(FindFirst(plain, marker), std::string_view::npos);
        }
    }
}

TEST(PageSearch, MarkerFinderGivesEachMarkersFirstOccurrence) {
    // The markers include a duplicate, one that is a prefix of others, one that never occurs and
    // one that spans two cells. The page places decoys, such as a bare <th> and a classed cell,
    // before the later matches.
    const std::vector<std::string> markers = {"<th>A</th>",
                                              "<th>B</th>",
                                              "<th>",
                                              "<th class=\"x\">C</th>",
                                              "<th>missing</th>",
                                              "<h3>D</h3>",
                                              "<th>A</th><th>B</th>",
                                              "<h3>D</h3>"};
    const std::string page =
        "<h3>D</h3><th><th>B</th><th class=\"x\">C</th><th>A</th><th>B</th><th>A</th><th>B</th>";
    // find returns one position per marker, in the order of the markers, and each must equal what
    // page.find gives for that marker.
    const std::vector<size_t> found = MarkerFinder(markers).find(page);
    ASSERT_EQ(found.size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(found[i], page.find(markers[i])) << markers[i];
    EXPECT_EQ(MarkerFinder(markers).find(""),
              std::vector<size_t>(markers.size(), std::string::npos));
}

// Each cut of the whole page must equal BetweenText on the same page. The cases cover a missing
// start, a missing end, an end before the start, NULs before, inside and after the cut, and a
// repeated start marker.
TEST(PageSearch, BetweenTextOfAPageIsTheRoutinesCut) {
    const std::string hua = Utf8ToGbk("華");  // C8 41: its trail byte reads as "A"
    const struct {
        std::string page, start, end;
    } cases[] = {
        {"<p>x<b>word</b>y</p>", "<b>", "</b>"},
        {"<p>no start</p>", "<b>", "</b>"},
        {"<b>no end", "<b>", "</b>"},
        {"</b> end before <b>start", "<b>", "</b>"},
        {"zero\0 before <b>word</b>"s, "<b>", "</b>"},
        {"<b>zero\0 inside</b>"s, "<b>", "</b>"},
        {"<b>word</b> zero\0 after"s, "<b>", "</b>"},
        {hua + "<b>x</b> A<b>y</b>", "A<b>", "</b>"},
        {"<b>" + hua + "</b>A" + "</b>", "<b>", "A"},
        {"<b><b>twice</b>", "<b>", "</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(PageBetweenText(c.page, c.start, c.end), BetweenText(c.page, c.start, c.end));
    }
}

// The column index computed from the anchor's position must equal HeaderColumnIndex's count. The
// pages cover a later row, a repeated anchor, a page that starts in the middle of a cell, a column
// after the anchor and a newline between cells.
TEST(PageSearch, HeaderColumnOfAPageIsTheRoutinesCount) {
    const std::string anchor = "<th>B</th>";
    const std::string pages[] = {
        "<table><tr><th>A</th><th>B</th></tr></table>",
        "<tr><th>x</th></tr><tr><th>A</th><th>C</th><th>B</th></tr>",
        "<th>B</th><th>B</th></tr>",
        "A</th><th>B</th>",
        "<th>A</th><th>B</th><th>C</th>",
        "<th>A</th>\n<th>B</th></tr><tr><th>B</th>",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        // The position passed is the anchor's first occurrence, as page.find gives it.
        EXPECT_EQ(PageHeaderColumnIndex(page, anchor, page.find(anchor)),
                  HeaderColumnIndex(page, anchor));
    }
}

// The result is the rest of the page from the first anchor, and an absent anchor gives an empty
// view. A NUL before the anchor does not stop the search.
TEST(PageSearch, FromAnchorStartsAtItsFirstOccurrence) {
    EXPECT_EQ(FromAnchor("ab<i>c<i>d", "<i>"), "<i>c<i>d");
    EXPECT_EQ(FromAnchor("abc", "<i>"), "");
    EXPECT_EQ(FromAnchor("a\0<i>"s, "<i>"), "<i>");
}

}  // namespace
}  // namespace corpgather::test
