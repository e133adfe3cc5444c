/*
 * Serves one simulated device's TCP configuration port. Start binds a listener and runs Run on one
 * thread, which accepts one connection at a time and hands it to Serve: a greeting, a login line,
 * a password checked against the image's telnet password, then productinfo, load and save commands
 * exchanged as TransferFrames answered by 'O'. A connection that saves is closed and followed by
 * Reboot, which drops the listener for rebootMs_, tells the observer, and listens again, at the
 * saved ip when that is a loopback address. Switches in faults_ bend each step, and the wake_
 * eventfd that Stop writes interrupts every blocking wait.
 */
#include "sim/SimTcpSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "link/codec/TransferFrame.h"
#include "model/ProductDataStruct.h"

namespace tunewise::sim {

namespace {

constexpr std::string_view kGreetingText =
    "\r\nQuorvel serial device server - configuration port\r\n";
// Sent before the first frame of each reply, never before later ones.
constexpr std::string_view kLeadIn = "\r\n[QVL] data 0000\n";  // 18 bytes
constexpr std::size_t kMaxLine = 256;

// The fault XORs the CRC with 0x5A5A, so it no longer matches the data.
std::string Frame(std::uint16_t seq, std::span<const std::uint8_t> data, bool badCrc) {
    TransferFrame frame = TransferFrame::Build(seq, data);
    if (badCrc)
        frame.SetCrc(static_cast<std::uint16_t>(frame.Crc() ^ 0x5A5A));
    return std::string(frame.bytes.begin(), frame.bytes.end());
}

}  // namespace

SimTcpSession::SimTcpSession(SimDevice& device) : device_(device) {}

SimTcpSession::SimTcpSession(SimDevice& device, Faults faults)
    : device_(device), faults_(std::move(faults)) {}

SimTcpSession::~SimTcpSession() {
    Stop();
}

int SimTcpSession::Start(const std::string& address, std::uint16_t port) {
    // Starting again stops the running thread first.
    Stop();
    stopping_ = false;
    // The eventfd is made before listening so that a failure leaves nothing running; it becomes
    // wake_ only after Listen succeeds.
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake)
        return -1;
    // Listen binds port_; with 0 the system picks a free port and Listen stores the one it got.
    port_ = port;
    if (Listen(address) != 0)
        return -1;
    wake_ = std::move(wake);
    thread_ = std::thread([this] { Run(); });
    return 0;
}

int SimTcpSession::Listen(const std::string& address) {
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener)
        return -1;
    const int on = 1;
    // Address reuse lets Reboot bind the same port again right after the old listener is closed.
    setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port_);
    // Only dotted IPv4 text is accepted.
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        return -1;
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listener.Get(), 4) != 0) {
        return -1;
    }
    socklen_t length = sizeof local;
    // Reads back the bound port; for a fixed port it stays the same.
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    listener_ = std::move(listener);
    // address_ is guarded because Address is read from other threads while Reboot may change it.
    std::lock_guard lock(mutex_);
    address_ = address;
    return 0;
}

std::string SimTcpSession::Address() const {
    std::lock_guard lock(mutex_);
    return address_;
}

bool SimTcpSession::Reboot() {
    // While rebooting the listener is closed, so connection attempts are refused, and the observer
    // is told with false.
    rebooting_ = true;
    listener_.Reset();
    if (observer_)
        observer_(false);
    pollfd wait{wake_.Get(), POLLIN, 0};
    // The reboot pause doubles as a stop check: a wake during it ends Run.
    if (::poll(&wait, 1, rebootMs_) != 0)
        return false;  // stopped while rebooting
    ProductDataStruct record;
    record.SetConfigImage(device_.Image());
    const Ipv4 ip = record.GetIp();
    std::string address = Address();
    if (ip[0] == 127)
        address = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." +
                  std::to_string(ip[2]) + "." + std::to_string(ip[3]);
    // If the new address cannot be bound, the old one is tried; if both fail, Run ends with
    // rebooting_ still true.
    if (Listen(address) != 0 && Listen(Address()) != 0)
        return false;
    rebooting_ = false;
    if (observer_)
        observer_(true);
    return true;
}

void SimTcpSession::Stop() {
    if (thread_.joinable()) {
        // stopping_ is set before the wake so the loop exits; the eventfd is never read, so it
        // stays readable and every later poll on it returns too.
        stopping_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
        thread_.join();
    }
    listener_.Reset();
    wake_.Reset();
}

std::string SimTcpSession::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

namespace {
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

bool SimTcpSession::AwaitingTool(int quiet) const {
    // Unread input is looked at first: the device clears its flag before it reads, so a
    // flag still set afterwards means that nothing was pending when the count was taken.
    const int fd = connectionFd_.load();
    int unread = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &unread) != 0 || unread != 0)
        return false;
    // Example: with quiet 200, true only when a connection is open, nothing is unread, and
    // ReadByte has been waiting at least 200 ms.
    return awaiting_.load() && NowMs() - awaitingSince_.load() >= quiet;
}

int SimTcpSession::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool SimTcpSession::WaitForClosedConnections(int count, int milliseconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return closed_ >= count; });
}

void SimTcpSession::Run() {
    std::array<pollfd, 2> fds{{{listener_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}}};
    while (!stopping_) {
        // The descriptor is refreshed each round because Reboot replaces the listener.
        fds[0].fd = listener_.Get();
        fds[0].revents = fds[1].revents = 0;
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents != 0)
            break;
        // Interrupted polls and rounds with no pending connection just loop.
        if (fds[0].revents == 0)
            continue;
        // Serving is inline, so a second tool waits in the listen backlog until this connection
        // ends.
        UniqueFd connection(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection)
            continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        connectionFd_ = connection.Get();
        // saved_ is per connection; only a completed save in ReceiveSave sets it.
        saved_ = false;
        Serve(connection.Get());
        connectionFd_ = -1;
        awaiting_ = false;
        connection.Reset();
        {
            std::lock_guard lock(mutex_);
            ++closed_;
        }
        // Waiters see the close before any reboot starts.
        changed_.notify_all();
        // With rebootMs_ -1 a save never reboots; a failed reboot ends the thread.
        if (saved_ && rebootMs_ >= 0 && !Reboot())
            break;
    }
}

std::optional<std::uint8_t> SimTcpSession::ReadByte(int fd) {
    std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {wake_.Get(), POLLIN, 0}}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        // The start time is stored before the flag, so AwaitingTool never pairs a set flag with an
        // older time.
        awaitingSince_ = NowMs();
        awaiting_ = true;
        const int ready = ::poll(fds.data(), fds.size(), -1);
        awaiting_ = false;
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (fds[1].revents != 0)
            return std::nullopt;
        if (fds[0].revents == 0)
            continue;
        std::uint8_t byte = 0;
        // One byte per recv, so each byte is logged in received_ in order and nothing is read past
        // a frame or a line.
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 1) {
            std::lock_guard lock(mutex_);
            received_.push_back(static_cast<char>(byte));
            return byte;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the tool closed the connection; that and any other error end reading.
        return std::nullopt;
    }
}

std::optional<std::string> SimTcpSession::ReadLine(int fd) {
    std::string line;
    // A line is cut at 256 bytes and the rest is read as the next line; carriage returns are
    // dropped, so "load\r\n" reads as "load".
    while (line.size() < kMaxLine) {
        const auto byte = ReadByte(fd);
        if (!byte)
            return std::nullopt;
        if (*byte == '\n')
            break;
        if (*byte != '\r')
            line.push_back(static_cast<char>(*byte));
    }
    return line;
}

bool SimTcpSession::SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SimTcpSession::GoSilent(int fd) {
    // Reads and logs everything without answering until the tool closes or stop is signalled.
    while (ReadByte(fd)) {
    }
}

void SimTcpSession::Serve(int fd) {
    // The greeting is cut to greetingLength, or padded with dots up to it.
    std::string greeting(kGreetingText.substr(0, faults_.greetingLength));
    greeting.resize(faults_.greetingLength, '.');
    if (!SendAll(fd, greeting))
        return;
    bool loggedIn = false;
    for (;;) {
        const auto line = ReadLine(fd);
        if (!line)
            return;
        if (!loggedIn) {
            // Before login every line except this one is ignored.
            if (*line != "sfmvjwm")
                continue;
            if (faults_.noPrompt)
                return GoSilent(fd);
            if (faults_.resetAtPrompt) {
                const linger reset{1, 0};  // the close that follows sends a reset
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                return;
            }
            // Each fault text replaces its default only when it is set.
            SendAll(fd, faults_.promptText.value_or("\r\nPassword: "));
            const auto password = ReadLine(fd);
            if (!password)
                return;
            if (faults_.silentAfterPassword)
                return GoSilent(fd);
            ProductDataStruct record;
            // The password is taken from the current image, so a saved change takes effect on the
            // next login.
            record.SetConfigImage(device_.Image());
            if (!faults_.wrongPassword && *password == record.GetTelnetPw()) {
                SendAll(fd, faults_.acceptText.value_or("\r\nS00\r\n"));
                loggedIn = true;
            } else {
                SendAll(fd, faults_.refuseText.value_or("\r\nERR\r\n"));
            }
            // A refused password returns to waiting for the login line.
            continue;
        }
        if (*line == "productinfo") {
            const ProductInfoBlock info = device_.ProductInfo();
            // The product information is one frame, marked last.
            if (!SendReply(fd, {Frame(FRAME_LAST_BIT, info, faults_.badProductCrc)}, true))
                return;
        } else if (*line == "load") {
            const ConfigImage image = device_.Image();
            // Rounds up: an image of 2.5 × FRAME_DATA_SIZE bytes needs 3 frames.
            const std::size_t needed = (image.size() + FRAME_DATA_SIZE - 1) / FRAME_DATA_SIZE;
            const std::size_t count =
                faults_.configFrames > 0 ? static_cast<std::size_t>(faults_.configFrames) : needed;
            std::vector<std::string> frames;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t from = std::min(image.size(), k * FRAME_DATA_SIZE);
                const std::size_t take = std::min(FRAME_DATA_SIZE, image.size() - from);
                // Only the final frame carries FRAME_LAST_BIT.
                auto seq = static_cast<std::uint16_t>(k | (k + 1 == count ? FRAME_LAST_BIT : 0));
                frames.push_back(Frame(seq,
                                       std::span<const std::uint8_t>(image).subspan(from, take),
                                       static_cast<int>(k) == faults_.badCrcAtFrame));
            }
            if (!SendReply(fd, frames, false))
                return;
        } else if (*line == "save") {
            if (ReceiveSave(fd))
                return;  // saved: the device reboots
        }
    }
}

bool SimTcpSession::SendReply(int fd, const std::vector<std::string>& frames, bool productInfo) {
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Product information uses the product switches; load frames use the frame-index switches
        // matched against k.
        const bool silent =
            productInfo ? faults_.silentProduct : static_cast<int>(k) == faults_.silentAtFrame;
        const bool close =
            productInfo ? faults_.closeOnProduct : static_cast<int>(k) == faults_.closeAtFrame;
        if (silent) {
            GoSilent(fd);
            return false;
        }
        // Returning false closes the connection without another byte.
        if (close)
            return false;
        std::string bytes = (k == 0 ? std::string(kLeadIn) : std::string()) + frames[k];
        // The first send stops at splitAt bytes, lead-in included, and the rest follows after 50
        // ms unless stop is signalled.
        if (k == 0 && faults_.splitFirstFrame) {
            const std::size_t cut = std::min(faults_.splitAt, bytes.size());
            if (!SendAll(fd, std::string_view(bytes).substr(0, cut)))
                return false;
            pollfd wait{wake_.Get(), POLLIN, 0};
            if (::poll(&wait, 1, 50) != 0)
                return false;
            bytes.erase(0, cut);
        }
        if (!SendAll(fd, bytes))
            return false;
        // Each frame needs an 'O' answer; anything else, or a closed connection, ends the reply
        // and the connection.
        const auto answer = ReadByte(fd);
        if (!answer || *answer != 'O')
            return false;
    }
    return true;
}

bool SimTcpSession::ReceiveSave(int fd) {
    // Silent saving ends the connection once the tool closes, with saved_ still false, so no
    // reboot follows.
    if (faults_.silentOnSave) {
        GoSilent(fd);
        return true;
    }
    // The configured ack byte answers the save command and every accepted frame.
    const std::string ack(1, static_cast<char>(faults_.ackByte));
    SendAll(fd, ack);
    // Room for eight frames; a ninth is refused.
    std::array<std::uint8_t, 8 * FRAME_DATA_SIZE> received{};
    for (std::size_t k = 0;; ++k) {
        TransferFrame frame;
        for (auto& byte : frame.bytes) {
            const auto next = ReadByte(fd);
            // A connection lost mid-frame ends the connection with nothing stored.
            if (!next)
                return true;
            byte = *next;
        }
        if (static_cast<int>(k) == faults_.refuseSaveAtFrame) {
            SendAll(fd, std::string(1, static_cast<char>(faults_.refuseByte)));
            // A refused frame returns to the command loop on the same connection.
            return false;
        }
        // Frame numbers are not checked here, only the CRC and the count.
        if (!frame.CrcOk() || k >= 8) {
            SendAll(fd, "E");
            return false;
        }
        // Frame k fills slot k of the buffer.
        std::copy(frame.Data().begin(), frame.Data().end(),
                  received.begin() + static_cast<std::ptrdiff_t>(k * FRAME_DATA_SIZE));
        if ((frame.Seq() & FRAME_LAST_BIT) != 0) {
            // The image is the buffer's first image.size() bytes; slots that no frame filled stay
            // zero.
            ConfigImage image{};
            std::copy_n(received.begin(), image.size(), image.begin());
            device_.StoreImage(image);
            SendAll(fd, ack);
            // Setting saved_ makes Run reboot once this connection closes.
            saved_ = true;
            return true;
        }
        SendAll(fd, ack);
    }
}

}  // namespace tunewise::sim
