#include "configfile/ConfigValue.h"

#include <gtest/gtest.h>

namespace tunewise {
namespace {

using namespace config_value;

struct NumberCase {
    const char* text;
    int base;
    std::int32_t value;
};

TEST(ConfigValue, NumberParsing) {
    const NumberCase cases[] = {
        {"1234", 10, 1234},
        {"  \t42", 10, 42},
        {"+7", 10, 7},
        {"-1", 10, -1},
        {"12abc", 10, 12},
        {"", 10, 0},
        {"abc", 10, 0},
        {"- 5", 10, 0},  // the sign must touch the digits
        {"--5", 10, 0},  // one sign only
        {"2147483647", 10, 2147483647},
        {"2147483648", 10, 2147483647},
        {"99999999999999999999999999", 10, 2147483647},
        {"-2147483648", 10, -2147483647 - 1},
        {"-99999999999", 10, -2147483647 - 1},
        {"abcd", 16, 0xABCD},
        {"0x800D", 16, 0x800D},
        {" 0X1f", 16, 0x1F},
        {"-0x10", 16, -16},
        {"0x", 16, 0},
        {"FFFFFFFF", 16, 2147483647},  // beyond the signed range
        {"0x12", 10, 0},               // no prefix outside base 16
        {"10", 2, 2},
        {"012", 2, 1},
        {"1", 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text, c.base), c.value) << '"' << c.text << "\" base " << c.base;
}

// The reader's fields take the whole unsigned 32-bit range, so what the writer wrote of a
// 32-bit field comes back; negatives stay as they were.
TEST(ConfigValue, WideNumbers) {
    const struct {
        const char* text;
        int base;
        std::int64_t value;
    } cases[] = {
        {"4294959696", 10, 4294959696},        {"4294967295", 10, 4294967295},
        {"4294967296", 10, 4294967295},        {"99999999999999999999999999", 10, 4294967295},
        {"FFFFFFFF", 16, 0xFFFFFFFF},          {"-7600", 10, -7600},
        {"-99999999999", 10, -2147483647 - 1}, {"12abc", 10, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWideNumber(c.text, c.base), c.value)
            << '"' << c.text << "\" base " << c.base;
}

// After the signed clamp the number is cut to its field's width.
TEST(ConfigValue, CutToWidth) {
    EXPECT_EQ(ParseU16("70000", 10), 4464);
    EXPECT_EQ(ParseU16("-1", 10), 0xFFFF);
    EXPECT_EQ(ParseU8("300", 10), 44);
    EXPECT_EQ(ParseU32("-1", 10), 0xFFFFFFFFu);
    EXPECT_EQ(ParseU32("4294967295", 10), 0x7FFFFFFFu);
    EXPECT_EQ(ParseU16("1ffff", 16), 0xFFFF);
}

TEST(ConfigValue, Flags) {
    EXPECT_EQ(ParseFlag("1"), 1);
    EXPECT_EQ(ParseFlag("10"), 1);
    EXPECT_EQ(ParseFlag("0"), 0);
    EXPECT_EQ(ParseFlag("-1"), 0);
    EXPECT_EQ(ParseFlag("yes"), 0);
}

struct AddressCase {
    const char* text;
    Ipv4 pairs;   // read as four pairs
    Ipv4 halves;  // read as two 16-bit halves
};

TEST(ConfigValue, Ipv4Values) {
    const AddressCase cases[] = {
        {"C0A80001", {192, 168, 0, 1}, {192, 168, 0, 1}},
        {"c0a80001", {192, 168, 0, 1}, {192, 168, 0, 1}},
        {"C0A80001FF", {192, 168, 0, 1}, {192, 168, 0, 1}},  // only eight characters count
        // Shorter values: the missing characters count as '0'.
        {"C0A8", {192, 168, 0, 0}, {192, 168, 0, 0}},
        {"C0A8001", {192, 168, 0, 16}, {192, 168, 0, 16}},
        {"C", {192, 0, 0, 0}, {192, 0, 0, 0}},
        {"", {0, 0, 0, 0}, {0, 0, 0, 0}},
        // A character that is no hex digit ends its own group only.
        {"C0zz0001", {192, 0, 0, 1}, {0, 192, 0, 1}},  // "C0zz" is the half 0x00C0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIpv4Pairs(c.text), c.pairs) << c.text;
        EXPECT_EQ(ParseIpv4Halves(c.text), c.halves) << c.text;
    }
}

TEST(ConfigValue, WrittenForms) {
    EXPECT_EQ(Dec(0), "0");
    EXPECT_EQ(Dec(4294967295u), "4294967295");
    EXPECT_EQ(Hex(0), "0");
    EXPECT_EQ(Hex(0x0105), "105");
    EXPECT_EQ(Hex(0x800D), "800d");
    EXPECT_EQ(Ip8({192, 168, 0, 1}), "C0A80001");
    EXPECT_EQ(Ip8({10, 0, 0, 255}), "0A0000FF");
}

}  // namespace
}  // namespace tunewise
