// One entry of the discovery destinations as an operator writes it: a dotted IPv4 address
// ("192.168.1.255", "10.0.0.7"), or a CIDR range ("10.0.0.0/24") that stands for a unicast
// probe to each host of the range. A range of /31 or /32 means every address in it; a wider
// one leaves out its network and broadcast addresses. Ranges wider than /16 (more than 65,534
// hosts) are refused. Host bits after the prefix are ignored: "10.0.0.5/24" is 10.0.0.0/24.
// Front ends check an option with DiscoveryAddressError before anything is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tunewise {

struct DiscoveryAddress {
    static constexpr int kWidestPrefix = 16;

    std::uint32_t first = 0;  // first address probed, host byte order
    std::uint32_t last = 0;   // last address probed (inclusive), host byte order
    int prefix = 32;          // the range's prefix length; 32 for a plain address
    bool range = false;       // written as a range (even /32)

    std::uint32_t Count() const { return last - first + 1; }
    // "10.0.0.0/24" for a range (its network), "10.0.0.7" for a plain address.
    std::string Text() const;
};

// The destination `text` names, or nothing with `error` saying why, naming the entry
// ("10.0.0.0/8: ranges larger than /16 are refused").
std::optional<DiscoveryAddress> ParseDiscoveryAddress(std::string_view text, std::string& error);

// Why `text` is not a discovery destination; nothing when it is one.
std::optional<std::string> DiscoveryAddressError(std::string_view text);

}  // namespace tunewise
