// The configuration session's non-blocking TCP socket. Receives never wait; a connection
// that the peer ended (end of stream, reset, refused) is told apart from "nothing yet".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/os/UniqueFd.h"

namespace tunewise {

class TcpStream {
  public:
    // Receive result for a connection that has ended.
    static constexpr long kClosed = -1;

    bool IsOpen() const { return fd_.Valid(); }
    // Creates a new socket (closing any open one); 0 or -1.
    int Open();
    // Starts connecting without waiting. 0 when the attempt is under way or done; -1 when
    // it is refused at once (bad address, no socket, immediate error), with `error` set.
    int Connect(const std::string& address, std::uint16_t port, std::string& error);
    // Bytes taken (> 0), 0 when nothing is waiting, kClosed when the connection has ended
    // or the socket is not open. Never takes more than `into` holds.
    long Receive(std::span<std::uint8_t> into);
    // Sends what the socket takes at once; the result is not looked at by the protocol.
    void Send(std::span<const std::uint8_t> bytes);
    void Send(std::string_view text);
    void Close() { fd_.Reset(); }

  private:
    UniqueFd fd_;
};

}  // namespace tunewise
