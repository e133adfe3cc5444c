#include "link/os/TcpStream.h"
#include "link/os/SystemError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace tunewise {

int TcpStream::Open() {
    fd_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    connecting_ = false;
    failure_ = fd_.Valid() ? 0 : errno;
    return fd_.Valid() ? 0 : -1;
}

int TcpStream::Connect(const std::string& address, std::uint16_t port, std::string& error) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return -1;
    }
    if (Open() != 0) {
        error = SystemErrorText(errno);
        return -1;
    }
    if (::connect(fd_.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return 0;
    if (errno == EINPROGRESS || errno == EINTR) {
        connecting_ = true;
        return 0;
    }
    failure_ = errno;
    error = SystemErrorText(errno);
    return -1;
}

bool TcpStream::ConnectDone() {
    pollfd look{fd_.Get(), POLLOUT, 0};
    if (::poll(&look, 1, 0) <= 0)
        return false;  // still under way
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    connecting_ = false;
    failure_ = error;
    return error == 0;
}

long TcpStream::Receive(std::span<std::uint8_t> into) {
    if (!fd_)
        return kClosed;
    if (connecting_ && !ConnectDone())
        return connecting_ ? 0 : kClosed;
    if (into.empty())
        return 0;
    for (;;) {
        const ssize_t n = ::recv(fd_.Get(), into.data(), into.size(), MSG_DONTWAIT);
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
    if (!fd_) {
        errno = EBADF;
        return -1;
    }
    if (bytes.empty())
        return 0;
    return static_cast<long>(
        ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
}

long TcpStream::Send(std::string_view text) {
    return Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size()));
}

}  // namespace tunewise
