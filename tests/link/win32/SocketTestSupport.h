// Loopback sockets for the tests of the Windows socket adapters: made through UniqueSocket,
// so that the socket layer is started as the adapters start it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/os/UniqueSocket.h"

namespace tunewise::test {

inline sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A blocking socket bound to 127.0.0.1 on a port the system picks.
inline UniqueSocket BoundToLoopback(int type) {
    UniqueSocket socket = UniqueSocket::Open(AF_INET, type);
    if (!socket)
        return socket;
    const sockaddr_in any = Loopback(0);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return UniqueSocket();
    return socket;
}

inline std::uint16_t PortOf(const UniqueSocket& socket) {
    sockaddr_in bound{};
    int length = sizeof bound;
    if (::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return 0;
    return ntohs(bound.sin_port);
}

// Gives a blocking receive on `socket` at most `milliseconds`, so that a test that waits in
// vain fails instead of hanging.
inline void LimitReceiveWait(const UniqueSocket& socket, DWORD milliseconds = 5000) {
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO,
                 reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds);
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace tunewise::test
