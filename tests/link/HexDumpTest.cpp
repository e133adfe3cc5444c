/*
 * Checks the hex dump formatter and its range helpers. HexDumpLines turns bytes into lines of
 * sixteen, each with a hex offset, the bytes in two groups of eight and the printable text between
 * bars, writing ** for any byte in a hidden range. Within, AnyWithin and Occurrences are tested on
 * their own.
 */
#include "link/codec/HexDump.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tunewise {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The cast wraps each value modulo 256, so Counting(0x10001) ends with byte 0x00 at offset
// 0x10000.
std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t first = 0) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

TEST(HexDump, LinesOfSixteenWithTheTextBeside) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<ByteRange> hidden;
        std::vector<std::string> lines;
    };
    // Short lines are padded with spaces to the width of a full line, so the bar always starts in
    // the same column. The range {14, 4} covers bytes 14 to 17, two on each side of the line
    // break. The range {10, 9} runs past the twelve bytes given and hides only bytes 10 and 11.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"a short line is padded so that its text lines up",
         Bytes("save\n"),
         {},
         {"0000  73 61 76 65 0a                                    |save.|"}},
        {"a full line, then one byte on the next",
         Counting(17, 0x30),
         {},
         {"0000  30 31 32 33 34 35 36 37  38 39 3a 3b 3c 3d 3e 3f  |0123456789:;<=>?|",
          "0010  40                                                |@|"}},
        {"only 0x20 to 0x7e show as themselves",
         {0x00, 0x1f, 0x20, 0x41, 0x7e, 0x7f, 0x80, 0xff},
         {},
         {"0000  00 1f 20 41 7e 7f 80 ff                           |.. A~...|"}},
        {"hidden bytes across a line's end",
         Bytes("0123456789abcdefghij"),
         {{14, 4}},
         {"0000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 ** **  |0123456789abcd**|",
          "0010  ** ** 69 6a                                       |**ij|"}},
        {"two hidden runs, one past the end",
         Bytes("pw=ab;pin=12"),
         {{3, 2}, {10, 9}},
         {"0000  70 77 3d ** ** 3b 70 69  6e 3d ** **              |pw=**;pin=**|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HexDumpLines(c.bytes, c.hidden), c.lines);
    }
}

TEST(HexDump, OffsetGrowsPastFourDigits) {
    const auto lines = HexDumpLines(Counting(0x10001));
    // 0x10001 bytes make 0x1000 full lines plus one line of a single byte. Its offset 0x10000
    // needs five digits, and every line's offset then takes five.
    ASSERT_EQ(lines.size(), 0x1001u);
    EXPECT_EQ(lines.front().substr(0, 7), "00000  ");
    EXPECT_EQ(lines[0xFFF].substr(0, 7), "0fff0  ");
    EXPECT_EQ(lines.back(), "10000  00                                                |.|");
    // 0x10000 bytes still fit four digits.
    EXPECT_EQ(HexDumpLines(Counting(0x10000)).back().substr(0, 6), "fff0  ");
}

TEST(HexDump, RangesWithinAWindowAndOccurrences) {
    struct WithinCase {
        ByteRange range;
        std::size_t from, size;
        ByteRange expected;
    };
    // Within gives the overlap of the range with the window, counted from the window's start. In
    // the second case bytes 20 to 26 overlap, so the result is {0, 7}; no overlap gives {0, 0}.
    for (const WithinCase& c : {
             WithinCase{{18, 9}, 0, 132, {18, 9}},  // wholly inside
             WithinCase{{18, 9}, 20, 100, {0, 7}},  // the window starts inside the range
             WithinCase{{18, 9}, 0, 20, {18, 2}},   // the window ends inside it
             WithinCase{{18, 9}, 27, 100, {0, 0}},  // the window starts after it
             WithinCase{{18, 9}, 0, 18, {0, 0}},    // ... ends before it
         }) {
        EXPECT_EQ(Within(c.range, c.from, c.size), c.expected)
            << c.range.offset << "+" << c.range.length << " in " << c.from << "+" << c.size;
    }
    const std::vector<ByteRange> ranges{{18, 9}};
    EXPECT_TRUE(AnyWithin(ranges, 19));
    EXPECT_FALSE(AnyWithin(ranges, 18));

    const auto text = Bytes("\r\nZq7#pw\r\nZq7#pwZq7#pw S00");
    const auto needle = Bytes("Zq7#pw");
    // Adjacent matches at 10 and 16 are both found, and an empty needle yields none. In "aaa" the
    // needle "aa" is found at 0 and at 1, so overlapping matches count.
    EXPECT_EQ(Occurrences(text, needle), (std::vector<ByteRange>{{2, 6}, {10, 6}, {16, 6}}));
    EXPECT_TRUE(Occurrences(text, {}).empty());
    EXPECT_EQ(Occurrences(Bytes("aaa"), Bytes("aa")), (std::vector<ByteRange>{{0, 2}, {1, 2}}));
}

}  // namespace
}  // namespace tunewise
