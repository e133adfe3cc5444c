// The value forms of the configuration file: numbers as the reader takes them, and
// IPv4 addresses as eight hex digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ProductDataStruct.h"

namespace tunewise::config_value {

// Reads a number in `base` (2, 10 or 16): leading blanks and one sign are allowed, in base 16
// a "0x" or "0X" prefix is skipped, digits are taken up to the first character that is not
// one; no digits gives 0, and a value beyond the signed 32-bit range gives the nearer limit.
std::int32_t ParseNumber(std::string_view text, int base);

// As ParseNumber, but a value above the signed range is kept up to the largest unsigned 32-bit
// value (beyond that, that value): a 32-bit field the writer wrote with its top bit set, as an
// unsigned number, reads back as the same bytes.
std::int64_t ParseWideNumber(std::string_view text, int base);

// The number cut to the width of its field (low bits kept).
inline std::uint8_t ParseU8(std::string_view text, int base) {
    return static_cast<std::uint8_t>(ParseNumber(text, base));
}
inline std::uint16_t ParseU16(std::string_view text, int base) {
    return static_cast<std::uint16_t>(ParseNumber(text, base));
}
inline std::uint32_t ParseU32(std::string_view text, int base) {
    return static_cast<std::uint32_t>(ParseNumber(text, base));
}
// A flag in base 2: 1 if greater than 0, else 0.
inline std::uint8_t ParseFlag(std::string_view text) {
    return ParseNumber(text, 2) > 0 ? 1 : 0;
}

// An address as four pairs of hex characters, one octet each. Only the first eight
// characters are looked at; a shorter value counts as padded with '0' characters.
Ipv4 ParseIpv4Pairs(std::string_view text);
// An address as two groups of four hex characters, each a 16-bit half (high half first).
// Same padding rule as above.
Ipv4 ParseIpv4Halves(std::string_view text);

// Writing: unsigned decimal, lower-case hex without prefix, and "%02X%02X%02X%02X".
std::string Dec(std::uint32_t value);
std::string Hex(std::uint32_t value);
std::string Ip8(const Ipv4& address);

}  // namespace tunewise::config_value
