#include "link/os/DiscoveryReceiver.h"
#include "platform/SystemError.h"

#include <mswsock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tunewise {

namespace {

// The largest payload an IPv4 datagram can carry: every datagram fits whole, so its length is
// always known (a shorter buffer would only give WSAEMSGSIZE and the first bytes).
constexpr std::size_t kLargestDatagram = 65535;

std::string Reason(const char* what, int error) {
    return std::string(what) + ": " + SystemErrorText(error);
}

}  // namespace

bool DiscoveryReceiver::OpenSocket() {
    UniqueSocket sock = UniqueSocket::Open(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (!sock) {
        error_ = Reason("cannot create the discovery socket", ::WSAGetLastError());
        return false;
    }
    const BOOL on = TRUE;
    ::setsockopt(sock.Get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                 sizeof on);
    // The system may grant less; what it grants is what there is.
    const int size = kReceiveBufferBytes;
    ::setsockopt(sock.Get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size),
                 sizeof size);
    // A probe to a host without a listener brings back an "unreachable" that Windows would
    // otherwise report on the next receive as a reset of this connectionless socket.
    BOOL reportResets = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(sock.Get(), SIO_UDP_CONNRESET, &reportResets, sizeof reportResets, nullptr, 0,
               &returned, nullptr, nullptr);
    // Any local port, taken now so that answers can arrive from the first probe on.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(sock.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error_ = Reason("cannot bind the discovery socket", ::WSAGetLastError());
        return false;
    }
    // The socket signals `readable` while datagrams wait; selecting the event also makes the
    // socket non-blocking.
    UniqueHandle readable(::WSACreateEvent());
    if (!readable || ::WSAEventSelect(sock.Get(), readable.Get(), FD_READ) != 0) {
        error_ = Reason("cannot watch the discovery socket", ::WSAGetLastError());
        return false;
    }
    UniqueHandle wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!wake) {
        error_ = "cannot create the discovery wake-up: " + WindowsErrorText(::GetLastError());
        return false;
    }
    socket_ = std::move(sock);
    readable_ = std::move(readable);
    wake_ = std::move(wake);
    return true;
}

void DiscoveryReceiver::WakeThread() {
    ::SetEvent(wake_.Get());
}

void DiscoveryReceiver::CloseSocket() {
    socket_.Reset();
    readable_.Reset();
    wake_.Reset();
}

bool DiscoveryReceiver::QueueFull(int error) {
    return error == WSAEWOULDBLOCK;
}

int DiscoveryReceiver::SendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& to) const {
    if (!socket_)
        return WSAENOTSOCK;
    const int sent = ::sendto(socket_.Get(), reinterpret_cast<const char*>(bytes.data()),
                              static_cast<int>(bytes.size()), 0,
                              reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent == SOCKET_ERROR)
        return ::WSAGetLastError();
    return sent == static_cast<int>(bytes.size()) ? 0 : WSAEMSGSIZE;
}

bool DiscoveryReceiver::WaitWritable(std::chrono::steady_clock::time_point deadline) const {
    if (!socket_)
        return false;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(socket_.Get(), &writable);
        timeval wait{static_cast<long>(left.count() / 1000000),
                     static_cast<long>(left.count() % 1000000)};
        const int ready = ::select(0, nullptr, &writable, nullptr, &wait);
        if (ready > 0)
            return FD_ISSET(socket_.Get(), &writable) != 0;
        if (ready < 0)
            return false;
    }
}

void DiscoveryReceiver::Run(LinkHost& owner) {
    threadId_ = static_cast<int>(::GetCurrentThreadId());
    std::vector<std::uint8_t> room(kLargestDatagram);
    // The wake-up first: when both are signalled, Stop() wins.
    const std::array<HANDLE, 2> events{wake_.Get(), readable_.Get()};
    for (;;) {
        const DWORD which = ::WaitForMultipleObjects(static_cast<DWORD>(events.size()),
                                                     events.data(), FALSE, INFINITE);
        if (which != WAIT_OBJECT_0 + 1)
            break;  // woken by Stop(), or the wait itself failed
        // Clears the event before the receives: a datagram that arrives while they run
        // signals it again.
        WSANETWORKEVENTS happened{};
        ::WSAEnumNetworkEvents(socket_.Get(), readable_.Get(), &happened);
        Drain(owner, room);
    }
    running_ = false;
}

void DiscoveryReceiver::Drain(LinkHost& owner, std::span<std::uint8_t> room) {
    int errorsInARow = 0;
    for (;;) {
        sockaddr_in from{};
        int fromLen = sizeof from;
        const int n = ::recvfrom(socket_.Get(), reinterpret_cast<char*>(room.data()),
                                 static_cast<int>(room.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLen);
        std::size_t length = 0;
        if (n >= 0) {
            length = static_cast<std::size_t>(n);
        } else {
            const int why = ::WSAGetLastError();
            if (why == WSAEWOULDBLOCK)
                return;
            if (why == WSAEMSGSIZE) {
                // Taken, but longer than the room: its length beyond that is not known.
                length = room.size() + 1;
            } else {
                // A reported error is cleared by reading it; datagrams behind it are still
                // to be taken.
                if (++errorsInARow > 16)
                    return;
                continue;
            }
        }
        errorsInARow = 0;
        const auto taken =
            std::span<const std::uint8_t>(room).first(std::min({room.size(), length, kAnswerSize}));
        Judge(owner, from, taken, length);
    }
}

}  // namespace tunewise
