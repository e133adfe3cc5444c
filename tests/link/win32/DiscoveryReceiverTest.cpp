// The discovery receiver on Windows: answers sent on 127.0.0.1 to the port its probes come
// from reach the host; other datagrams do not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "link/LinkHost.h"
#include "link/os/DiscoveryReceiver.h"
#include "link/os/ProbeTargets.h"
#include "platform/SystemError.h"
#include "tests/link/win32/SocketTestSupport.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

// Keeps the devices posted to it; a test waits for them.
class DeviceHost : public LinkHost {
  public:
    // Called on the receiver's thread, so each post is recorded under the mutex and waiters are
    // woken. Every message goes into posts_, but only a payload holding a FoundDevice adds to the
    // device list.
    void Post(LinkMessage message, LinkPayload payload) override {
        const std::lock_guard lock(mutex_);
        posts_.push_back(message);
        if (const auto* device = std::get_if<FoundDevice>(&payload))
            devices_.push_back(*device);
        changed_.notify_all();
    }
    // The other host calls record nothing: a message is dropped, no password is given and a pause
    // returns at once.
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> AskPassword() override { return std::nullopt; }
    void Pause(int) override {}

    // Waits up to five seconds for at least count devices and rechecks after each notify. On
    // timeout it returns false, so a lost answer fails the test instead of hanging it.
    bool WaitForDevices(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return devices_.size() >= count; });
    }
    // Copies are returned, so the caller can look at them while the receiver goes on posting.
    std::vector<FoundDevice> Devices() {
        const std::lock_guard lock(mutex_);
        return devices_;
    }
    std::vector<LinkMessage> Posts() {
        const std::lock_guard lock(mutex_);
        return posts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LinkMessage> posts_;
    std::vector<FoundDevice> devices_;
};

// A device on 127.0.0.1: takes one probe and answers to where it came from.
class Responder {
  public:
    Responder() : socket_(test::BoundToLoopback(SOCK_DGRAM)) { test::LimitReceiveWait(socket_); }
    bool Valid() const { return socket_.Valid(); }
    // Reads the bound port back, giving the receiver a destination for its probe.
    sockaddr_in Address() const { return test::Loopback(test::PortOf(socket_)); }

    // The probe's length, or -1 when none came.
    int TakeProbe() {
        // recvfrom stores the sender in prober_, which Answer then uses as its destination, so
        // Answer needs a TakeProbe first.
        std::array<char, 512> probe{};
        int length = sizeof prober_;
        return ::recvfrom(socket_.Get(), probe.data(), static_cast<int>(probe.size()), 0,
                          reinterpret_cast<sockaddr*>(&prober_), &length);
    }
    // Each datagram must go out whole; on failure ASSERT_EQ ends only this member function, not
    // the test that called it.
    void Answer(const std::vector<std::uint8_t>& datagram) {
        ASSERT_EQ(::sendto(socket_.Get(), reinterpret_cast<const char*>(datagram.data()),
                           static_cast<int>(datagram.size()), 0,
                           reinterpret_cast<const sockaddr*>(&prober_), sizeof prober_),
                  static_cast<int>(datagram.size()));
    }

  private:
    UniqueSocket socket_;
    sockaddr_in prober_{};
};

// A datagram of `size` bytes counting up from `first`.
std::vector<std::uint8_t> Datagram(std::size_t size, std::uint8_t first = 0) {
    // For example, Datagram(4, 7) gives 7, 8, 9, 10, and the count wraps past 255 back to 0.
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// How the receiver's callback saw one datagram: taken is how many bytes it was handed, length the
// datagram's full size.
struct Seen {
    std::size_t taken;
    std::size_t length;
};

class DiscoveryOnWindows : public ::testing::Test {
  protected:
    // Starts the receiver with a callback that records every datagram, then sends one 132-byte
    // probe. The responder must take it, so prober_ holds the receiver's port before any test
    // answers.
    void SetUp() override {
        ASSERT_TRUE(device_.Valid()) << SystemErrorText(LastSocketError());
        ASSERT_EQ(receiver_.Start(host_,
                                  [this](const sockaddr_in& from,
                                         std::span<const std::uint8_t> bytes, std::size_t length) {
                                      const std::lock_guard lock(seenMutex_);
                                      // Every datagram in these tests comes from the responder on
                                      // 127.0.0.1.
                                      EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
                                      seen_.push_back({bytes.size(), length});
                                  }),
                  0)
            << receiver_.Error();
        ASSERT_TRUE(receiver_.Running());
        const std::vector<std::uint8_t> probe(132, 0);
        ASSERT_EQ(receiver_.SendTo(probe, device_.Address()), 0);
        ASSERT_EQ(device_.TakeProbe(), 132);
    }
    // Copies under the same lock the callback takes on the receiver's thread.
    std::vector<Seen> SeenSoFar() {
        const std::lock_guard lock(seenMutex_);
        return seen_;
    }

    DeviceHost host_;
    Responder device_;
    // Declared after host_ and device_, so it is destroyed before them.
    DiscoveryReceiver receiver_;
    std::mutex seenMutex_;
    std::vector<Seen> seen_;
};

TEST_F(DiscoveryOnWindows, AnswerOfExactly132BytesReachesTheHost) {
    const auto answer = Datagram(132, 7);
    device_.Answer(answer);
    ASSERT_TRUE(host_.WaitForDevices(1));
    const FoundDevice found = host_.Devices().front();
    EXPECT_EQ(found.linkType, 'E');
    EXPECT_EQ(found.address, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    // The block matches the answer from its third byte on, so the first two answer bytes are not
    // part of it.
    EXPECT_TRUE(std::equal(found.block.begin(), found.block.end(), answer.begin() + 2));
    // Exactly one post, the found-device message.
    EXPECT_EQ(host_.Posts(), std::vector<LinkMessage>{WM_DEVICE_FOUND});
}

TEST_F(DiscoveryOnWindows, DatagramsOfOtherSizesAreTakenButNotPosted) {
    // Each is taken whole (the next is behind it) and its real length is seen; an answer
    // after them shows they were all drained.
    const std::vector<std::size_t> sizes = {0, 1, 131, 133, 1500, 9000};
    for (const std::size_t size : sizes)
        device_.Answer(Datagram(size));
    device_.Answer(Datagram(132, 1));
    ASSERT_TRUE(host_.WaitForDevices(1));
    const std::vector<Seen> seen = SeenSoFar();
    ASSERT_EQ(seen.size(), sizes.size() + 1);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(seen[i].length, sizes[i]);
        // Traced: size 0 gives taken 0, 131 gives 131, 133 gives 132 and 9000 gives 132; length
        // keeps the real size in each case.
        EXPECT_EQ(seen[i].taken, std::min<std::size_t>(sizes[i], 132)) << sizes[i];
    }
    EXPECT_EQ(host_.Devices().size(), 1u);
    // Datagram(132, 1) counts from 1, so its byte 2 is 3, which shows the one posted device came
    // from the last answer.
    EXPECT_EQ(host_.Devices().front().block.front(), 3);  // answer byte 2
}

TEST_F(DiscoveryOnWindows, EveryAnswerOfABurstIsPosted) {
    // All 200 answers are sent before any is waited for, and each one must be posted; none may be
    // lost.
    constexpr int kAnswers = 200;
    for (int i = 0; i < kAnswers; ++i)
        device_.Answer(Datagram(132, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(host_.WaitForDevices(kAnswers));
    EXPECT_EQ(host_.Devices().size(), static_cast<std::size_t>(kAnswers));
}

TEST_F(DiscoveryOnWindows, StopWakesTheWaitingThreadAndNothingIsPostedAfter) {
    // The thread names itself once it runs.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // ThreadId stays 0 until the thread has started; this polls for at most five seconds.
    while (receiver_.ThreadId() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_NE(receiver_.ThreadId(), 0);
    // It is the receiver's own thread, not the test's.
    EXPECT_NE(receiver_.ThreadId(), static_cast<int>(::GetCurrentThreadId()));
    // The thread waits with no time limit: Stop() returns only if it wakes it.
    receiver_.Stop();
    EXPECT_FALSE(receiver_.Running());
    EXPECT_EQ(receiver_.ThreadId(), 0);
    // Once stopped, a send fails and the receiver never reports that it can write.
    EXPECT_NE(receiver_.SendTo(Datagram(132), device_.Address()), 0);
    EXPECT_FALSE(receiver_.WaitWritable(std::chrono::steady_clock::now() + 1s));
    EXPECT_TRUE(host_.Posts().empty());
    // And it starts again.
    ASSERT_EQ(receiver_.Start(host_), 0) << receiver_.Error();
    EXPECT_TRUE(receiver_.Running());
}

TEST_F(DiscoveryOnWindows, SendQueueWithRoomIsWritableAndAFullOneIsNamed) {
    EXPECT_TRUE(receiver_.WaitWritable(std::chrono::steady_clock::now() + 5s));
    // QueueFull looks only at the error code; of these three, only WSAEWOULDBLOCK counts as a full
    // queue.
    EXPECT_TRUE(DiscoveryReceiver::QueueFull(WSAEWOULDBLOCK));
    EXPECT_FALSE(DiscoveryReceiver::QueueFull(WSAEHOSTUNREACH));
    EXPECT_FALSE(DiscoveryReceiver::QueueFull(0));
}

TEST(ProbeTargetsOnWindows, InterfaceBroadcastsLeaveOutLoopbackAndRepeats) {
    // The interfaces are read from the machine, so the list may be empty; the checks cover
    // whatever is found.
    const std::vector<InterfaceBroadcast> found = ProbeTargets::InterfaceBroadcasts();
    for (std::size_t i = 0; i < found.size(); ++i) {
        // In host order the top byte is the first octet, and 127 is loopback.
        EXPECT_NE(ntohl(found[i].address.s_addr) >> 24, 127u) << found[i].interfaceName;
        EXPECT_FALSE(found[i].interfaceName.empty());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(found[i].address.s_addr, found[j].address.s_addr);
    }
    std::string error;
    // With no extra targets the list is the limited broadcast first, then one entry per interface
    // broadcast, hence found.size() + 1.
    const auto targets = ProbeTargets::List({}, 55000, error);
    ASSERT_TRUE(targets.has_value()) << error;
    ASSERT_EQ(targets->size(), found.size() + 1);
    EXPECT_EQ(targets->front().Text(), "255.255.255.255:55000 (limited broadcast)");
}

}  // namespace
}  // namespace tunewise
