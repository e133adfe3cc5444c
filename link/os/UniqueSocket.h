// Owns one socket and closes it when it goes. On Windows a socket is not a file descriptor
// (SOCKET, closed with closesocket), and the socket layer must have been started before the
// first one is made: Open() sees to that, so no caller needs to.
#pragma once

#include <utility>

#include "link/os/SocketAddress.h"

namespace tunewise {

#ifdef _WIN32
using NativeSocket = SOCKET;
inline constexpr NativeSocket kNoSocket = INVALID_SOCKET;
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif

class UniqueSocket {
  public:
    UniqueSocket() = default;
    explicit UniqueSocket(NativeSocket socket) : socket_(socket) {}
    ~UniqueSocket() { Reset(); }
    UniqueSocket(UniqueSocket&& other) noexcept
        : socket_(std::exchange(other.socket_, kNoSocket)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.socket_, kNoSocket));
        return *this;
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;

    // A new socket (socket(2) arguments) that child processes do not inherit. Invalid when
    // the system refuses, the reason in LastSocketError() (platform/SystemError.h).
    static UniqueSocket Open(int family, int type, int protocol = 0);

    NativeSocket Get() const { return socket_; }
    bool Valid() const { return socket_ != kNoSocket; }
    explicit operator bool() const { return Valid(); }
    // Closes the socket held (if any) and takes `socket` instead.
    void Reset(NativeSocket socket = kNoSocket);

  private:
    NativeSocket socket_ = kNoSocket;
};

}  // namespace tunewise
