#include "link/os/TcpStream.h"

#include "platform/SystemError.h"

// What the stream does the same way on every system; the socket calls are in posix/ and
// win32/.
namespace tunewise {

int TcpStream::Connect(const std::string& address, std::uint16_t port, std::string& error) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return -1;
    }
    if (Open() != 0) {
        error = SystemErrorText(failure_);
        return -1;
    }
    if (const int why = StartConnect(to); why != 0) {
        failure_ = why;
        error = SystemErrorText(why);
        return -1;
    }
    return 0;
}

long TcpStream::Receive(std::span<std::uint8_t> into) {
    if (!socket_)
        return kClosed;
    if (connecting_ && !ConnectDone())
        return connecting_ ? 0 : kClosed;
    if (into.empty())
        return 0;
    return ReceiveWaiting(into);
}

}  // namespace tunewise
