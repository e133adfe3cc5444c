#include "model/DeviceText.h"
#include "model/ToolSettings.h"

#include <gtest/gtest.h>

namespace tunewise {
namespace {

struct TextCase {
    const char* codePage;
    std::string device;
    std::string utf8;
};

// Texts that have a form on both sides convert there and back unchanged.
TEST(DeviceText, RoundTrips) {
    const TextCase cases[] = {
        {"CP1252", "plain ASCII 123", "plain ASCII 123"},
        {"CP1252", "Caf\xE9", "Caf\xC3\xA9"},
        {"CP1252", "\x80\x99\xFF", "\xE2\x82\xAC\xE2\x84\xA2\xC3\xBF"},  // € ™ ÿ
        {"CP1251", "\xC4\xE5", "\xD0\x94\xD0\xB5"},                      // Де
        {"CP932", "\x93\xFA", "\xE6\x97\xA5"},  // a double-byte code page: 日
        {"CP1252", "", ""},
    };
    for (const auto& c : cases) {
        const DeviceText text(c.codePage);
        EXPECT_TRUE(text.IsKnown()) << c.codePage;
        EXPECT_EQ(text.ToUtf8(c.device), c.utf8) << c.codePage << " " << c.device;
        EXPECT_EQ(text.FromUtf8(c.utf8), c.device) << c.codePage << " " << c.utf8;
    }
}

// Whatever has no form on the other side becomes one '?' per character.
TEST(DeviceText, UnconvertibleCharactersBecomeQuestionMarks) {
    const DeviceText cp1252("CP1252");
    EXPECT_EQ(cp1252.FromUtf8("a\xE6\x97\xA5"
                              "b"),
              "a?b");                                        // 日 has no CP1252 form
    EXPECT_EQ(cp1252.FromUtf8("\xF0\x9F\x98\x80!"), "?!");   // four-byte character
    EXPECT_EQ(cp1252.FromUtf8("x\xC3"), "x?");               // cut sequence at the end
    EXPECT_EQ(cp1252.FromUtf8("\xFF\xFEz"), "??z");          // not UTF-8 at all
    EXPECT_EQ(DeviceText("CP932").ToUtf8("ok\x93"), "ok?");  // lead byte without trail
}

// Every byte of the default code page has a character, the unassigned 0x81, 0x8D, 0x8F, 0x90
// and 0x9D the C1 control of the same number, and comes back as the same byte.
TEST(DeviceText, EveryByteOfTheDefaultCodePageSurvives) {
    const DeviceText text(std::string(settings::kDefaultDeviceCodePage));
    for (unsigned byte = 0x01; byte <= 0xFF; ++byte) {
        const std::string device(1, static_cast<char>(byte));
        const std::string utf8 = text.ToUtf8(device);
        EXPECT_TRUE(utf8 != "?" || byte == '?') << std::hex << byte;
        EXPECT_EQ(text.FromUtf8(utf8), device) << std::hex << byte;
    }
    EXPECT_EQ(text.ToUtf8("a\x81\x8D\x8F\x90\x9Dz"), "a\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9Dz");
    // A C1 control the code page has a byte of its own for stays without a form.
    EXPECT_EQ(text.FromUtf8("\xC2\x80\xC2\x9F"), "??");
    // A limit counts the one device byte U+0081 becomes.
    EXPECT_EQ(text.FromUtf8("ab\xC2\x81", 3), "ab\x81");
}

// In a double-byte code page 0x81 starts a character: it never stands for U+0081.
TEST(DeviceText, LeadBytesOfDoubleByteCodePagesAreNotC1) {
    const DeviceText cp932("CP932");
    EXPECT_EQ(cp932.ToUtf8("\x81"), "?");
    EXPECT_EQ(cp932.FromUtf8("\xC2\x81"), "?");
}

TEST(DeviceText, LimitEndsOnAWholeCharacter) {
    const DeviceText cp932("CP932");
    // Three characters of two bytes each: a limit of 5 keeps two.
    EXPECT_EQ(cp932.FromUtf8("\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5", 5), "\x93\xFA\x93\xFA");
    EXPECT_EQ(DeviceText("CP1252").FromUtf8("abcdef", 4), "abcd");
    EXPECT_EQ(DeviceText("CP1252").FromUtf8("ab\xE6\x97\xA5z", 3), "ab?");
    EXPECT_EQ(DeviceText("CP1252").FromUtf8("abc", 0), "");
}

TEST(DeviceText, UnknownCodePageKeepsAsciiOnly) {
    const DeviceText text("NO-SUCH-CODEPAGE");
    EXPECT_FALSE(text.IsKnown());
    EXPECT_EQ(text.ToUtf8("ab\xE9"), "ab?");
    EXPECT_EQ(text.FromUtf8("ab\xC3\xA9z"), "ab?z");
}

// A device holds one byte per character: only a code page whose every character is one byte
// can be the device's (a byte-order mark or NULs of a wider encoding would land in its texts).
TEST(DeviceText, OnlySingleByteCodePagesHoldDeviceTexts) {
    const struct {
        const char* codePage;
        bool singleByte;
    } cases[] = {
        {"CP1252", true},  {"CP1251", true},    {"ISO-8859-1", true}, {"ISO-8859-15", true},
        {"UTF-16", false}, {"UTF-16LE", false}, {"UTF-16BE", false},  {"UTF-32", false},
        {"UTF-8", false},  {"CP932", false},    {"UTF-7", false},     {"NO-SUCH-PAGE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceText::IsSingleByteCodePage(c.codePage), c.singleByte) << c.codePage;
}

}  // namespace
}  // namespace tunewise
