/*
 * Turns a discovery destination entry into an inclusive range of host-order addresses, and renders
 * such a range back as text. A plain address gives first == last with prefix 32. A range is masked
 * to its network, then drops its network and broadcast addresses unless the prefix is 31 or 32.
 */
#include "link/codec/DiscoveryAddress.h"

#include <charconv>

#include "model/ValueText.h"

namespace tunewise {

namespace {

std::uint32_t HostOrder(const Ipv4& address) {
    return std::uint32_t{address[0]} << 24 | std::uint32_t{address[1]} << 16 |
           std::uint32_t{address[2]} << 8 | address[3];
}

Ipv4 Octets(std::uint32_t address) {
    return {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
            static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

// Prefix 0 is handled on its own because shifting a 32-bit value by 32 is undefined; prefix 24
// gives 0xFFFFFF00.
std::uint32_t Mask(int prefix) {
    return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
}

// The prefix length after the slash: one or two digits, 0 to 32.
std::optional<int> ParsePrefix(std::string_view text) {
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    unsigned prefix = 0;  // unsigned: a sign is not a digit
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), prefix);
    if (ec != std::errc() || end != text.data() + text.size() || prefix > 32)
        return std::nullopt;
    return static_cast<int>(prefix);
}

}  // namespace

std::string DiscoveryAddress::Text() const {
    const std::string dotted = DottedText(Octets(first & Mask(prefix)));
    return range ? dotted + '/' + std::to_string(prefix) : dotted;
}

std::optional<DiscoveryAddress> ParseDiscoveryAddress(std::string_view text, std::string& error) {
    const auto refuse = [&](std::string_view why) {
        // An empty entry is shown as "" so the message still names something.
        error = (text.empty() ? std::string("\"\"") : std::string(text)) + ": " + std::string(why);
        return std::nullopt;
    };
    const std::size_t slash = text.find('/');
    const auto address = ParseDotted(text.substr(0, slash));
    if (!address)
        return refuse("not an IPv4 address or CIDR range");
    DiscoveryAddress destination;
    destination.first = destination.last = HostOrder(*address);
    if (slash == std::string_view::npos)
        return destination;
    const auto prefix = ParsePrefix(text.substr(slash + 1));
    if (!prefix)
        return refuse("not an IPv4 address or CIDR range");
    // "/8" is refused here, while "/16" passes with 65,534 hosts.
    if (*prefix < DiscoveryAddress::kWidestPrefix)
        return refuse("ranges larger than /16 are refused");
    const std::uint32_t network = destination.first & Mask(*prefix);
    const std::uint32_t broadcast = network | ~Mask(*prefix);
    destination.range = true;
    destination.prefix = *prefix;
    // /31 and /32 have no network or broadcast address to leave out.
    destination.first = *prefix >= 31 ? network : network + 1;
    destination.last = *prefix >= 31 ? broadcast : broadcast - 1;
    return destination;
}

std::optional<std::string> DiscoveryAddressError(std::string_view text) {
    std::string error;
    if (ParseDiscoveryAddress(text, error))
        return std::nullopt;
    return error;
}

}  // namespace tunewise
