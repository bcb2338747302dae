/*
 * Checks that ArgumentText turns any byte string into UTF-16 and that ArgumentBytes turns it back
 * into exactly those bytes: valid UTF-8 is read as ordinary text, and bytes that are not valid
 * UTF-8 are carried through unchanged.
 */
#include "base/program_arguments.h"

#include <gtest/gtest.h>

namespace corpgather {
namespace {

TEST(ProgramArgumentsTest, EveryArgumentComesBackAsTheBytesItWas) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;  // as text, where it is valid UTF-8
    };
    const Case cases[] = {
        {"ascii", "/tmp/home", u"/tmp/home"},
        {"utf-8", "/tmp/模具", u"/tmp/模具"},
        {"outside the basic plane", "\xF0\x9F\x93\x81", u"\U0001F4C1"},
        {"gbk", "/tmp/\xC4\xA3\xBE\xDF", {}},
        {"a stray byte", "/tmp/h\xFF", {}},
        {"a cut sequence", "\xE6\xA8", {}},
        {"an overlong slash", "\xC0\xAF", {}},
        {"an encoded surrogate", "\xED\xA0\x80", {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = ArgumentText(c.bytes);
        EXPECT_EQ(ArgumentBytes(text), c.bytes);
        // An empty expected text marks input with no fixed text form, so the text is compared only
        // for the valid cases and for the empty input, whose text is itself empty.
        if (!c.text.empty() || c.bytes.empty()) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(ProgramArgumentsTest, CarriedBytesStandOutAndTheValidRestIsText) {
    // The stray byte 0xFF comes back as the code unit 0xDCFF, while the bytes around it decode as
    // usual.
    EXPECT_EQ(ArgumentText("a\xFF模"), std::u16string(u"a\xDCFF模"));
    // Text typed elsewhere with a lone surrogate has no bytes of its own.
    EXPECT_EQ(ArgumentBytes(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

}  // namespace
}  // namespace corpgather
