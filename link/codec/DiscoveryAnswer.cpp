/*
 * Accepts only a 132-byte datagram and turns it into a found device: the sender's address and the
 * 128 bytes after the two-byte header.
 */
#include "link/codec/DiscoveryAnswer.h"

#include <algorithm>

namespace tunewise {

namespace {

constexpr std::size_t kBlockOffset = 2;

}  // namespace

std::optional<FoundDevice> DecodeDiscoveryAnswer(std::span<const std::uint8_t> taken,
                                                 std::size_t length,
                                                 const std::array<std::uint8_t, 4>& sender) {
    // Both lengths must match, so a longer datagram whose read was cut to the buffer is dropped
    // too.
    if (length != DISCOVERY_ANSWER_SIZE || taken.size() != DISCOVERY_ANSWER_SIZE)
        return std::nullopt;
    FoundDevice device;
    device.linkType = 'E';
    device.address = sender;
    std::copy_n(taken.begin() + kBlockOffset, device.block.size(), device.block.begin());
    return device;
}

}  // namespace tunewise
