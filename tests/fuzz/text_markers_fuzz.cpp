// The marker routines on a page and markers taken from the input. The routines whose fast forms
// search cleverly must give what their plain loops give, the page-wide searches what the
// routines give, and an address's page number must be written where it is read.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "pages/page_search.h"
#include "support/literal_markers.h"
#include "text/gbk.h"
#include "text/text_markers.h"
#include "text/url_params.h"

namespace corpgather {
namespace {

// Markers are never empty.
std::string marker(FuzzedDataProvider& input, const char* fallback) {
    std::string text = input.ConsumeRandomLengthString(24);
    return text.empty() ? fallback : text;
}

// The plain loops take quadratic time (ReplaceAllText's in the size of its growing result): they
// check pages up to these sizes.
constexpr std::size_t kOracleSize = 2048;
constexpr std::size_t kReplaceOracleSize = 256;

}  // namespace
}  // namespace corpgather

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corpgather;
    FuzzedDataProvider input(data, size);
    const std::string start = marker(input, "<b>");
    const std::string end = marker(input, "</b>");
    const std::string anchor = marker(input, "<th>");
    const int n = input.ConsumeIntegralInRange(-1, 64);
    const int value = input.ConsumeIntegral<int>();
    const std::string page = input.ConsumeRemainingBytesAsString();

    const std::string between = BetweenText(page, start, end);
    FUZZ_CHECK(PageBetweenText(page, start, end) == between);
    BetweenTextNoTags(page, start, end);
    FieldAfterAnchor(page, anchor, start, end);
    NthCellText(page, start, end, n);
    StripTags(page);
    NbspToSpace(page);
    CutBetweenMarks(page, start, end);
    JoinAtLineBreak(page, end);
    SkipListEntries(page, start, end, n);
    GbkToUtf8(page);

    const int column = HeaderColumnIndex(page, anchor);
    if (const size_t at = page.find(anchor); at != std::string::npos)
        FUZZ_CHECK(PageHeaderColumnIndex(page, anchor, at) == column);
    const std::string joined = JoinLinkTexts(page, start, end);
    FUZZ_CHECK(joined.size() <= page.size());
    const std::string replaced = ReplaceAllText(start, end, page);
    if (page.size() <= kOracleSize) {
        FUZZ_CHECK(column == test::LiteralHeaderColumnIndex(page, anchor));
        FUZZ_CHECK(joined == test::LiteralJoinLinkTexts(page, start, end).substr(0, page.size()));
    }
    if (page.size() <= kReplaceOracleSize)
        FUZZ_CHECK(replaced == test::LiteralReplaceAllText(start, end, page));

    // A value written without leading zeros is replaced whole: the new one reads back.
    if (const auto old = GetUrlParamInt(page, start); old) {
        const auto written = SetUrlParamInt(page, start, value);
        FUZZ_CHECK(written.has_value());
        if (BetweenText(page, start, "&") == std::to_string(*old))
            FUZZ_CHECK(GetUrlParamInt(*written, start) == value);
    }
    return 0;
}
