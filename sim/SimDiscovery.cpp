/*
 * Answers UDP discovery probes on one thread. Start binds a datagram socket, opens an eventfd and
 * launches Run, which waits on both and records each datagram. On a well-formed probe, Run calls
 * Answer to send one reply per identity back to the prober. Identities come from Options::current
 * when it is set, otherwise from the list that SetDevices can replace. Stop signals the eventfd,
 * joins the thread and closes both descriptors.
 */
#include "sim/SimDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "model/ProductDataStruct.h"
#include "sim/SimDevice.h"

namespace tunewise::sim {

namespace {
// A probe must be exactly this long and carry this text at offset 2; its first two bytes are not
// checked.
constexpr std::size_t kProbeSize = 132;
constexpr std::string_view kProbeText{"Quorvel Device\0", 15};
}  // namespace

SimDiscovery::Block SimDiscovery::MakeBlock(const std::string& model,
                                            const std::string& description) {
    // Bytes 0 and 1 are fixed. The model takes at most 15 of bytes 2 to 17, and the description at
    // most 109 of bytes 18 to 127, so a zero byte always ends each.
    Block block{};
    block[0] = 0x27;
    block[1] = 0x04;
    std::memcpy(block.data() + 2, model.data(), std::min<std::size_t>(model.size(), 15));
    std::memcpy(block.data() + 18, description.data(),
                std::min<std::size_t>(description.size(), block.size() - 19));
    return block;
}

std::function<std::vector<SimDiscovery::Identity>()> SimDiscovery::Following(
    const SimDevice& device) {
    // Reads the device again at each probe, so a changed description shows in the next answer; the
    // identity answers from the route's address with 132 bytes.
    return [&device] {
        ProductDataStruct state;
        state.SetProductInfo(device.ProductInfo());
        state.SetConfigImage(device.Image());
        return std::vector<Identity>{
            {{}, MakeBlock(state.GetModelName(), state.GetDescription()), 132}};
    };
}

SimDiscovery::SimDiscovery(Options options) : options_(std::move(options)) {}

SimDiscovery::~SimDiscovery() {
    Stop();
}

int SimDiscovery::Start() {
    // Stop first, so a second Start rebinds instead of leaving a thread running. On failure, the
    // UniqueFd holders close whatever was opened and -1 is returned.
    Stop();
    UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!sock || !wake)
        return -1;
    const int on = 1;
    // SO_BROADCAST allows answering a prober at a broadcast address, and the large send buffer
    // keeps a burst of many answers from being dropped. SO_SNDBUFFORCE needs privilege, so plain
    // SO_SNDBUF, which the kernel may cap, is tried when it fails.
    setsockopt(sock.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(sock.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const int size = 4 * 1024 * 1024;
    if (setsockopt(sock.Get(), SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
        setsockopt(sock.Get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(options_.port);
    std::memcpy(&local.sin_addr.s_addr, options_.address.data(), options_.address.size());
    if (::bind(sock.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return -1;
    socklen_t length = sizeof local;
    // Reads back the bound port, which matters when port 0 let the system pick one.
    getsockname(sock.Get(), reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
    socket_ = std::move(sock);
    wake_ = std::move(wake);
    thread_ = std::thread([this] { Run(); });
    return 0;
}

void SimDiscovery::Stop() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_.Get(), &one, sizeof one);
        thread_.join();
    }
    socket_.Reset();
    wake_.Reset();
}

int SimDiscovery::Probes() const {
    std::lock_guard lock(mutex_);
    return probes_;
}

std::vector<std::uint8_t> SimDiscovery::LastDatagram() const {
    std::lock_guard lock(mutex_);
    return last_;
}

void SimDiscovery::Run() {
    std::array<pollfd, 2> fds{{{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}}};
    std::array<std::uint8_t, 2048> buffer{};
    for (;;) {
        // Cleared each pass, so a wait interrupted by a signal does not act on the previous pass's
        // events.
        fds[0].revents = fds[1].revents = 0;
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps a spurious wake-up from blocking the thread; a receive error just
        // waits again.
        const ssize_t n = ::recvfrom(socket_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            continue;
        const bool probe =
            static_cast<std::size_t>(n) == kProbeSize &&
            std::memcmp(buffer.data() + 2, kProbeText.data(), kProbeText.size()) == 0;
        {
            std::lock_guard lock(mutex_);
            // Every datagram is recorded, probe or not, before the probe check decides whether to
            // answer.
            last_.assign(buffer.begin(), buffer.begin() + n);
        }
        if (!probe)
            continue;
        Answer(from);
        std::lock_guard lock(mutex_);
        ++probes_;
    }
}

void SimDiscovery::SetDevices(std::vector<Identity> devices) {
    std::lock_guard lock(mutex_);
    options_.devices = std::move(devices);
}

void SimDiscovery::Answer(const sockaddr_in& to) {
    std::vector<Identity> devices;
    {
        std::lock_guard lock(mutex_);
        // The list is copied under the lock, so SetDevices can replace it during the sends;
        // current is called without the lock.
        devices = options_.devices;
    }
    if (options_.current)
        devices = options_.current();
    for (const Identity& device : devices) {
        // Byte 0 is 0x01, byte 1 is zero and the 128-byte block starts at offset 2. The answer is
        // built at 130 bytes or more so the block fits, then resized to answerSize. A size below
        // 130 cuts the block's tail, and larger sizes end in zeros: 132 ends in two zero bytes.
        std::vector<std::uint8_t> answer(std::max<std::size_t>(device.answerSize, 130), 0);
        answer[0] = 0x01;
        std::copy(device.block.begin(), device.block.end(), answer.begin() + 2);
        answer.resize(device.answerSize);
        iovec io{answer.data(), answer.size()};
        msghdr message{};
        message.msg_name = const_cast<sockaddr_in*>(&to);
        message.msg_namelen = sizeof to;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        // The identity's own address as the source: one responder plays many devices.
        alignas(cmsghdr) std::array<std::uint8_t, CMSG_SPACE(sizeof(in_pktinfo))> control{};
        // IP_PKTINFO with ipi_spec_dst sets the source address for this one datagram; an all-zero
        // from leaves the choice to the route.
        if (device.from != std::array<std::uint8_t, 4>{}) {
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = IPPROTO_IP;
            header->cmsg_type = IP_PKTINFO;
            header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            std::memcpy(&info.ipi_spec_dst.s_addr, device.from.data(), 4);
            std::memcpy(CMSG_DATA(header), &info, sizeof info);
        }
        // Retries only after a signal interruption; any other send failure drops that answer and
        // goes on to the next identity.
        while (::sendmsg(socket_.Get(), &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
        if (!options_.burst) {
            // Waits 1 ms between answers on the wake descriptor, so a stop request cuts the
            // remaining answers short.
            pollfd wait{wake_.Get(), POLLIN, 0};
            if (::poll(&wait, 1, 1) != 0)
                return;
        }
    }
}

}  // namespace tunewise::sim
