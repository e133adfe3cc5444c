#include "link/os/DiscoveryReceiver.h"

#include <array>
#include <cstring>

// What the receiver does with a datagram, the same on every system; the socket, the thread's
// waits and the receiving are in posix/ and win32/.
namespace tunewise {

void DiscoveryReceiver::Judge(LinkHost& owner, const sockaddr_in& from,
                              std::span<const std::uint8_t> taken, std::size_t length) {
    if (tap_)
        tap_(from, taken, length);
    if (from.sin_family != AF_INET)
        return;
    std::array<std::uint8_t, 4> sender{};
    std::memcpy(sender.data(), &from.sin_addr.s_addr, sender.size());
    if (const auto device = DecodeDiscoveryAnswer(taken, length, sender))
        owner.Post(WM_DEVICE_FOUND, *device);
}

}  // namespace tunewise
