/*
 * Wraps a non-blocking IPv4 TCP socket: Open creates it, StartConnect begins a connect that
 * ConnectDone polls without waiting, and receives and sends never block. failure_ keeps the last
 * connect or receive error, sendFailure_ the last send error.
 */
#include "link/os/TcpStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace tunewise {

int TcpStream::Open() {
    socket_ = UniqueSocket::Open(AF_INET, SOCK_STREAM | SOCK_NONBLOCK);
    connecting_ = false;
    failure_ = socket_.Valid() ? 0 : errno;
    sendFailure_ = 0;
    return socket_.Valid() ? 0 : -1;
}

int TcpStream::StartConnect(const sockaddr_in& to) {
    if (::connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return 0;
    // EINTR counts like EINPROGRESS: the connect carries on and ConnectDone reports its result.
    if (errno == EINPROGRESS || errno == EINTR) {
        connecting_ = true;
        return 0;
    }
    return errno;
}

bool TcpStream::ConnectDone() {
    // A zero-timeout poll: writable means the connect ended, and SO_ERROR says whether it
    // succeeded.
    pollfd look{socket_.Get(), POLLOUT, 0};
    if (::poll(&look, 1, 0) <= 0)
        return false;  // still under way
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    connecting_ = false;
    failure_ = error;
    return error == 0;
}

long TcpStream::ReceiveWaiting(std::span<std::uint8_t> into) {
    for (;;) {
        // Returns the bytes read, 0 when nothing waits, or kClosed on peer shutdown or an error.
        const ssize_t n = ::recv(socket_.Get(), into.data(), into.size(), MSG_DONTWAIT);
        if (n > 0)
            return static_cast<long>(n);
        if (n == 0)
            return kClosed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        failure_ = errno;
        return kClosed;
    }
}

long TcpStream::Send(std::span<const std::uint8_t> bytes) {
    if (!socket_) {
        sendFailure_ = EBADF;
        return -1;
    }
    sendFailure_ = 0;
    if (bytes.empty())
        return 0;
    const ssize_t sent =
        ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0)
        sendFailure_ = errno;
    return static_cast<long>(sent);
}

int TcpStream::TimedOutError() {
    return ETIMEDOUT;
}

}  // namespace tunewise
