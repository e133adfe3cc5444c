// A datagram taken by the discovery socket, judged: an answer to a probe is exactly 132
// bytes (two header bytes, the 128-byte device block, two trailing bytes) from an IPv4
// sender. Anything shorter or longer is not an answer and is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/codec/FoundDevice.h"

namespace tunewise {

inline constexpr std::size_t DISCOVERY_ANSWER_SIZE = 132;

// The device an answer names, or nothing for a datagram that is not an answer. `taken` are
// the bytes the socket delivered (at most DISCOVERY_ANSWER_SIZE), `length` the datagram's
// whole length, `sender` the sender's IPv4 address in dotted order.
std::optional<FoundDevice> DecodeDiscoveryAnswer(std::span<const std::uint8_t> taken,
                                                 std::size_t length,
                                                 const std::array<std::uint8_t, 4>& sender);

}  // namespace tunewise
