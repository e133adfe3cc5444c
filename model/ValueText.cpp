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
        const std::size_t digits = text.find_first_not_of("0123456789");
        const std::size_t length = digits == std::string_view::npos ? text.size() : digits;
        if (length == 0 || length > 3)
            return std::nullopt;
        unsigned octet = 0;
        std::from_chars(text.data(), text.data() + length, octet);
        if (octet > 255)
            return std::nullopt;
        address[i] = static_cast<std::uint8_t>(octet);
        text.remove_prefix(length);
    }
    if (!text.empty())
        return std::nullopt;
    return address;
}

std::string MacText(const Mac& mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::string VersionText(std::uint16_t version) {
    char text[8];
    std::snprintf(text, sizeof text, "%X.%02X", static_cast<unsigned>(version >> 8),
                  static_cast<unsigned>(version & 0xFF));
    return text;
}

}  // namespace tunewise
