/*
 * Runs the discovery side of the link over a non-blocking IPv4 UDP socket. OpenSocket sets up the
 * socket and an eventfd, and only on full success moves them into socket_ and wake_. Run then
 * loops on poll over both: each readiness of the socket drains every waiting datagram into Judge,
 * and any readiness of the eventfd (written by WakeThread) ends the loop. SendTo and WaitWritable
 * let probes go out over the same socket, so answers come back to the port bound here.
 */
#include "link/os/DiscoveryReceiver.h"
#include "platform/SystemError.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tunewise {

namespace {

std::string Reason(const char* what) {
    return std::string(what) + ": " + SystemErrorText(errno);
}

}  // namespace

bool DiscoveryReceiver::OpenSocket() {
    // SOCK_NONBLOCK keeps every recvfrom and sendto from blocking, even without MSG_DONTWAIT.
    UniqueSocket sock = UniqueSocket::Open(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK);
    if (!sock) {
        error_ = Reason("cannot create the discovery socket");
        return false;
    }
    const int on = 1;
    // Without SO_BROADCAST the system refuses sendto to a broadcast address.
    setsockopt(sock.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // The forced size needs privilege; an ordinary user gets what the system allows.
    const int size = kReceiveBufferBytes;
    if (setsockopt(sock.Get(), SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(sock.Get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Any local port, taken now so that answers can arrive from the first probe on.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 in `local` lets the system pick a free port; a bind failure returns before socket_ or
    // wake_ are touched.
    if (::bind(sock.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error_ = Reason("cannot bind the discovery socket");
        return false;
    }
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake) {
        error_ = Reason("cannot create the discovery wake-up");
        return false;
    }
    // Both are kept only once every step has succeeded, so a failed OpenSocket leaves any earlier
    // socket and eventfd as they were.
    socket_ = std::move(sock);
    wake_ = std::move(wake);
    return true;
}

void DiscoveryReceiver::WakeThread() {
    const std::uint64_t one = 1;
    // Run never reads the eventfd back, so after this write it stays readable and every later poll
    // returns at once.
    [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
}

void DiscoveryReceiver::CloseSocket() {
    socket_.Reset();
    wake_.Reset();
}

bool DiscoveryReceiver::QueueFull(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

int DiscoveryReceiver::SendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& to) const {
    if (!socket_)
        return EBADF;
    const ssize_t sent = ::sendto(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // 0 only when the whole datagram went out; a short count gives EMSGSIZE, e.g. 30 of 40 bytes
    // sent.
    return sent == static_cast<ssize_t>(bytes.size()) ? 0 : (sent < 0 ? errno : EMSGSIZE);
}

bool DiscoveryReceiver::WaitWritable(std::chrono::steady_clock::time_point deadline) const {
    if (!socket_)
        return false;
    for (;;) {
        // Rounding up turns a remainder of 0.4 ms into a 1 ms wait rather than 0, so the loop
        // neither spins nor gives up before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd writable{socket_.Get(), POLLOUT, 0};
        const int ready = ::poll(&writable, 1, static_cast<int>(left.count()));
        // Readiness without POLLOUT (POLLERR or POLLHUP alone) counts as not writable.
        if (ready > 0)
            return (writable.revents & POLLOUT) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void DiscoveryReceiver::Run(LinkHost& owner) {
    threadId_ = static_cast<int>(::gettid());
    std::array<std::uint8_t, kAnswerSize> rxBuf{};
    std::array<pollfd, 2> fds{{{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The wake-up is checked first, so a stop ends the loop even while datagrams still wait.
        if (fds[1].revents != 0)
            break;
        if (fds[0].revents != 0)
            Drain(owner, rxBuf);
    }
    running_ = false;
}

void DiscoveryReceiver::Drain(LinkHost& owner, std::span<std::uint8_t> room) {
    int errorsInARow = 0;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_TRUNC reports a longer datagram's real length, so it is refused like a short one.
        const ssize_t n =
            ::recvfrom(socket_.Get(), room.data(), room.size(), MSG_DONTWAIT | MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // A reported error (e.g. an unreachable port from an earlier probe) is cleared by
            // reading it; datagrams behind it are still to be taken.
            if (++errorsInARow > 16)
                return;
            continue;
        }
        errorsInARow = 0;
        const auto length = static_cast<std::size_t>(n);
        // With MSG_TRUNC, `length` can exceed the room: a datagram longer than the room gives a
        // span that holds only the room's bytes, while `length` keeps the real size for Judge.
        const auto taken = std::span<const std::uint8_t>(room).first(std::min(room.size(), length));
        Judge(owner, from, taken, length);
    }
}

}  // namespace tunewise
