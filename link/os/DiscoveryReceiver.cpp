#include "link/os/DiscoveryReceiver.h"

#include <array>
#include <cstring>
#include <utility>

// Starting, stopping and what the receiver does with a datagram, the same on every system;
// the socket, the thread's waits and the receiving are in linux/ and win32/.
namespace tunewise {

int DiscoveryReceiver::Start(LinkHost& owner, DatagramTap tap) {
    Stop();
    error_.clear();
    if (!OpenSocket())
        return -1;
    tap_ = std::move(tap);
    running_ = true;
    thread_ = std::thread([this, &owner] { Run(owner); });
    return 0;
}

void DiscoveryReceiver::Stop() {
    if (thread_.joinable()) {
        WakeThread();
        thread_.join();
    }
    running_ = false;
    threadId_ = 0;
    CloseSocket();
}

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
