// Device-supplied text on a terminal: control characters and broken UTF-8 come out escaped.
#include <gtest/gtest.h>

#include "app/JsonText.h"
#include "app/TerminalText.h"

namespace tunewise {
namespace {

TEST(TerminalText, ControlsAndBrokenBytesAreEscaped) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Hall A", "Hall A"},
        {"a\x1b]0;owned\x07z", "a\\x1b]0;owned\\x07z"},  // a window title change
        {"\x1b[2J", "\\x1b[2J"},
        {"tab\there\nnext", "tab\\x09here\\x0anext"},
        {"del\x7f", "del\\x7f"},
        {"csi\xC2\x9B"
         "31m",
         "csi\\x9b31m"},          // U+009B, the one-character CSI
        {"raw\x9B", "raw\\x9b"},  // a lone byte that starts no character
        {"caf\xC3\xA9 \xE2\x86\x94", "caf\xC3\xA9 \xE2\x86\x94"},
        {"cut\xE2\x86", "cut\\xe2\\x86"},
        {"overlong\xC0\xAF", "overlong\\xc0\\xaf"},
        {"surrogate\xED\xA0\x80", "surrogate\\xed\\xa0\\x80"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerminalText(c.in), c.out) << c.in;
}

TEST(TerminalText, LinesKeepTheirBreaks) {
    EXPECT_EQ(TerminalLines("a\x1b\nb\r\n\n"), "a\\x1b\nb\\x0d\n\n");
}

TEST(JsonString, ControlsAreEscapedAsJsonDoes) {
    EXPECT_EQ(JsonString("Hall \"A\"\\"), "\"Hall \\\"A\\\"\\\\\"");
    EXPECT_EQ(JsonString("a\x1b[2J\x07\n"), "\"a\\u001b[2J\\u0007\\n\"");
    EXPECT_EQ(JsonString("d\x7f c\xC2\x9B e\xC3\xA9"), "\"d\\u007f c\\u009b e\xC3\xA9\"");
}

}  // namespace
}  // namespace tunewise
