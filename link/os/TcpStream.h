// The configuration session's non-blocking TCP socket. Receives never wait; a connection
// that the peer ended (end of stream, reset, refused) is told apart from "nothing yet", and
// the system's reason for a connect or a connection that failed is kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/os/UniqueSocket.h"

namespace tunewise {

class TcpStream {
  public:
    // Receive result for a connection that has ended.
    static constexpr long kClosed = -1;

    bool IsOpen() const { return socket_.Valid(); }
    // Creates a new socket (closing any open one); 0 or -1.
    int Open();
    // Starts connecting without waiting. 0 when the attempt is under way or done; -1 when
    // it is refused at once (bad address, no socket, immediate error), with `error` set.
    int Connect(const std::string& address, std::uint16_t port, std::string& error);
    // Bytes taken (> 0), 0 when nothing is waiting (or the connect is still under way),
    // kClosed when the connect failed, the connection has ended or the socket is not open.
    // Never takes more than `into` holds.
    long Receive(std::span<std::uint8_t> into);
    // A connect was started and has neither completed nor failed yet, as far as the last
    // Receive could tell.
    bool Connecting() const { return connecting_; }
    // The system's error that made the connect fail or ended the connection (e.g.
    // ECONNREFUSED, ECONNRESET; on Windows WSAECONNREFUSED, WSAECONNRESET); 0 when there was
    // none (a peer that ended the connection in order included). Kept after Close until the
    // next Open. SystemErrorText() words it.
    int Failure() const { return failure_; }
    // Sends what the socket takes at once and returns the count it took, or -1 when it took
    // nothing (the reason in SendFailure()). The protocol does not look at it; the transcript
    // does.
    long Send(std::span<const std::uint8_t> bytes);
    long Send(std::string_view text) {
        return Send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // The system's error of the last Send that took nothing; 0 after one that took bytes.
    int SendFailure() const { return sendFailure_; }
    void Close() {
        socket_.Reset();
        connecting_ = false;
    }

    // The system's error number for a connection that did not come about in time, for
    // callers that give up on a connect still under way.
    static int TimedOutError();

  private:
    // Starts connecting the open socket: 0 when the connection stands or is under way
    // (connecting_ set then), else the system's error.
    int StartConnect(const sockaddr_in& to);
    // Looks whether a connect under way has ended; true once the connection stands.
    bool ConnectDone();
    // Receive on a connected socket, into a span that is not empty.
    long ReceiveWaiting(std::span<std::uint8_t> into);

    UniqueSocket socket_;
    bool connecting_ = false;
    int failure_ = 0;
    int sendFailure_ = 0;
};

}  // namespace tunewise
