/*
 * Converts IPv4 addresses, MACs and firmware version words between their byte forms and text. Each
 * parser walks a string_view piece by piece and returns nothing on any missing, extra or malformed
 * character. The formatters write into a string or a fixed char buffer.
 */
#include "model/ValueText.h"

#include <charconv>
#include <cstdio>

namespace tunewise {

std::string DottedText(const Ipv4& address) {
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
           std::to_string(address[2]) + '.' + std::to_string(address[3]);
}

std::optional<Ipv4> ParseDotted(std::string_view text) {
    Ipv4 address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        // The run of decimal digits before the next dot or the end; npos means the rest is all
        // digits.
        const std::size_t digits = text.find_first_not_of("0123456789");
        const std::size_t length = digits == std::string_view::npos ? text.size() : digits;
        // This refuses an empty octet or "1234". Leading zeros still pass: "010" reads as 10.
        if (length == 0 || length > 3)
            return std::nullopt;
        unsigned octet = 0;
        // Between one and three decimal digits always parse, so the result needs no check.
        std::from_chars(text.data(), text.data() + length, octet);
        // Three digits reach 999, so 256-999 are refused here.
        if (octet > 255)
            return std::nullopt;
        address[i] = static_cast<std::uint8_t>(octet);
        text.remove_prefix(length);
    }
    // Text after the fourth octet, as in "1.2.3.4.5", is refused.
    if (!text.empty())
        return std::nullopt;
    return address;
}

std::string MacText(const Mac& mac) {
    // Holds 17 characters plus the terminating NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::optional<Mac> ParseMac(std::string_view text) {
    if (text.size() != 17)
        return std::nullopt;
    // The first gap sets the separator and each later gap must match it, so "00:1B-51:..." is
    // refused.
    const char separator = text[2];
    if (separator != ':' && separator != '-')
        return std::nullopt;
    Mac mac{};
    for (std::size_t n = 0; n < mac.size(); ++n) {
        // Pair n starts at 3n; for n = 2 that is index 6, with its separator at index 5.
        const std::size_t at = n * 3;
        if (n > 0 && text[at - 1] != separator)
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t k = at; k < at + 2; ++k) {
            const char c = text[k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        mac[n] = static_cast<std::uint8_t>(value);
    }
    return mac;
}

std::string VersionText(std::uint16_t version) {
    // 0xFFFF gives "FF.FF", five characters plus NUL. The high byte is unpadded, so 0x1A0F gives
    // "1A.0F".
    char text[8];
    std::snprintf(text, sizeof text, "%X.%02X", static_cast<unsigned>(version >> 8),
                  static_cast<unsigned>(version & 0xFF));
    return text;
}

}  // namespace tunewise
