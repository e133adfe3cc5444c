#include "link/os/TcpStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace tunewise {

int TcpStream::Open() {
    fd_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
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
        error = std::strerror(errno);
        return -1;
    }
    if (::connect(fd_.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 ||
        errno == EINPROGRESS || errno == EINTR) {
        return 0;
    }
    error = std::strerror(errno);
    return -1;
}

long TcpStream::Receive(std::span<std::uint8_t> into) {
    if (!fd_)
        return kClosed;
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
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : kClosed;
    }
}

void TcpStream::Send(std::span<const std::uint8_t> bytes) {
    if (fd_ && !bytes.empty()) [[maybe_unused]]
        const ssize_t n =
            ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void TcpStream::Send(std::string_view text) {
    Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                       text.size()));
}

}  // namespace tunewise
