/*
 * Reads and writes the value forms of the configuration file. ParseWideNumber does all the
 * scanning of numbers; ParseNumber narrows its result to the signed 32-bit range, and the width
 * helpers in the header cut it further. The two address readers pad the text to eight characters
 * and read its pieces through those helpers. Dec, Hex and Ip8 format values back with
 * std::to_string and snprintf.
 */
#include "configfile/ConfigValue.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tunewise::config_value {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters count from 10 in either case; anything else gives 99, which is at least any base, so the
// digit loop stops there.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// The first eight characters of the value, with '0' in place of any that are missing.
std::string EightDigits(std::string_view text) {
    std::string digits(text.substr(0, 8));
    // For example, "C0A8" becomes "C0A80000"; longer text is cut to its first eight characters.
    digits.resize(8, '0');
    return digits;
}

}  // namespace

std::int64_t ParseWideNumber(std::string_view text, int base) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is skipped only when both of its characters are present; "0x" alone then leaves
    // no digits and reads as 0.
    if (base == 16 && i + 1 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
    }
    // Magnitude, saturated just past the range so that long digit runs cannot overflow.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            break;
        // For example, "-0x1F" in base 16 takes the sign, skips the prefix, builds 1*16+15 = 31
        // and returns -31. The cap is 2^32, so magnitude*16 still fits in 64 bits.
        magnitude = std::min(magnitude * base + digit, kCap);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // A negative magnitude at the cap lands on the int32 minimum; a positive one lands on the
    // uint32 maximum.
    return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::uint32_t>::max());
}

std::int32_t ParseNumber(std::string_view text, int base) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ParseWideNumber(text, base), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}

Ipv4 ParseIpv4Pairs(std::string_view text) {
    const std::string digits = EightDigits(text);
    const std::string_view view(digits);
    Ipv4 address{};
    // Each octet is two characters: "C0A8010A" gives 192, 168, 1, 10.
    for (std::size_t i = 0; i < address.size(); ++i)
        address[i] = ParseU8(view.substr(2 * i, 2), 16);
    return address;
}

Ipv4 ParseIpv4Halves(std::string_view text) {
    const std::string digits = EightDigits(text);
    const std::string_view view(digits);
    const std::uint16_t high = ParseU16(view.substr(0, 4), 16);
    const std::uint16_t low = ParseU16(view.substr(4, 4), 16);
    // Each 16-bit half splits into its high and low byte, so "C0A8010A" gives the same four octets
    // as the pair reader.
    return {static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high & 0xFF),
            static_cast<std::uint8_t>(low >> 8), static_cast<std::uint8_t>(low & 0xFF)};
}

std::string Dec(std::uint32_t value) {
    return std::to_string(value);
}

std::string Hex(std::uint32_t value) {
    // Twelve bytes hold the eight hex digits of a 32-bit value and the terminating NUL.
    char text[12];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

std::string Ip8(const Ipv4& address) {
    char text[12];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", address[0], address[1], address[2],
                  address[3]);
    return text;
}

}  // namespace tunewise::config_value
