#include "export/shared_strings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corpgather::export_detail {
namespace {

// Past its memory budget the table moves to a temporary file; every string reads back the same
// either way, empty ones and those added after the move included.
TEST(SharedStrings, ReadsBackEveryStringInMemoryAndAfterMovingToAFile) {
    std::vector<std::string> texts = {"", "甲公司", std::string(300, 'x'), "", "b"};
    for (int i = 0; i < 50; ++i)
        texts.push_back("s" + std::to_string(i));
    for (const std::size_t budget : {std::size_t{1} << 20, std::size_t{64}, std::size_t{0}}) {
        SCOPED_TRACE(budget);
        SharedStrings table(budget);
        std::string error;
        for (const std::string& text : texts)
            ASSERT_TRUE(table.add(text, &error)) << error;
        ASSERT_TRUE(table.finish(&error)) << error;
        ASSERT_EQ(table.size(), texts.size());
        std::string scratch;
        for (std::size_t i = texts.size(); i-- > 0;) {
            std::string_view text;
            ASSERT_TRUE(table.get(i, scratch, text));
            EXPECT_EQ(text, texts[i]) << i;
        }
    }
}

}  // namespace
}  // namespace corpgather::export_detail
