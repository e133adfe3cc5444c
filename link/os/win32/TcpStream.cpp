/*
 * Non-blocking TCP stream over Winsock. Open creates the socket and makes it non-blocking.
 * StartConnect begins a connection, and ConnectDone later polls it with a zero-timeout select.
 * ReceiveWaiting and Send move bytes without ever waiting. failure_ keeps the last open, connect
 * or receive error, while sendFailure_ keeps only Send's. Open must run first; it also resets
 * connecting_ and sendFailure_ for a reused stream.
 */
#include "link/os/TcpStream.h"

#include <algorithm>
#include <climits>

namespace tunewise {

namespace {

// Winsock counts in int.
int Clamped(std::size_t size) {
    // A span longer than INT_MAX is moved only in part, and the caller sees the shorter count that
    // recv or send returns.
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

}  // namespace

int TcpStream::Open() {
    socket_ = UniqueSocket::Open(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    connecting_ = false;
    sendFailure_ = 0;
    if (!socket_) {
        failure_ = ::WSAGetLastError();
        return -1;
    }
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket_.Get(), FIONBIO, &nonBlocking) != 0) {
        failure_ = ::WSAGetLastError();
        socket_.Reset();
        return -1;
    }
    failure_ = 0;
    return 0;
}

int TcpStream::StartConnect(const sockaddr_in& to) {
    if (::connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return 0;
    const int why = ::WSAGetLastError();
    // On a non-blocking socket this means the connect is under way rather than failed; ConnectDone
    // reports how it ends.
    if (why == WSAEWOULDBLOCK) {
        connecting_ = true;
        return 0;
    }
    return why;
}

bool TcpStream::ConnectDone() {
    // A connect that succeeded makes the socket writable; one that failed is reported among
    // the exceptions, not as writable.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket_.Get(), &writable);
    FD_SET(socket_.Get(), &failed);
    timeval now{0, 0};
    // Winsock ignores the first argument; the zero timeout turns the call into a poll that never
    // blocks.
    if (::select(0, nullptr, &writable, &failed, &now) <= 0)
        return false;  // still under way
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                     &length) != 0)
        error = ::WSAGetLastError();
    if (error == 0 && FD_ISSET(socket_.Get(), &failed))
        error = WSAECONNREFUSED;  // the system kept no reason; refused is the likely one
    connecting_ = false;
    failure_ = error;
    return error == 0;
}

long TcpStream::ReceiveWaiting(std::span<std::uint8_t> into) {
    const int n =
        ::recv(socket_.Get(), reinterpret_cast<char*>(into.data()), Clamped(into.size()), 0);
    if (n > 0)
        return n;
    // recv returning 0 is an orderly close by the peer, so there is no error to store in failure_.
    if (n == 0)
        return kClosed;
    const int why = ::WSAGetLastError();
    // Nothing is waiting yet; 0 keeps this apart from kClosed, which covers both a close and a
    // real error.
    if (why == WSAEWOULDBLOCK)
        return 0;
    failure_ = why;
    return kClosed;
}

long TcpStream::Send(std::span<const std::uint8_t> bytes) {
    if (!socket_) {
        sendFailure_ = WSAENOTSOCK;
        return -1;
    }
    sendFailure_ = 0;
    if (bytes.empty())
        return 0;
    const int sent = ::send(socket_.Get(), reinterpret_cast<const char*>(bytes.data()),
                            Clamped(bytes.size()), 0);
    if (sent == SOCKET_ERROR) {
        sendFailure_ = ::WSAGetLastError();
        return -1;
    }
    return sent;
}

int TcpStream::TimedOutError() {
    return WSAETIMEDOUT;
}

}  // namespace tunewise
