// One answer to a discovery probe.
#pragma once

#include <array>
#include <cstdint>

namespace tunewise {

struct FoundDevice {
    char linkType = 'E';
    std::array<std::uint8_t, 4> address{};  // sender's IPv4 address, dotted order
    std::array<std::uint8_t, 128> block{};  // the device block of the answer
    bool operator==(const FoundDevice&) const = default;
};

}  // namespace tunewise
