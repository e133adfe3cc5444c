// Every connect and load has an overall time limit, however slowly the device trickles bytes
// that keep its idle counts from running out.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/CommTools.h"
#include "link/LinkTexts.h"
#include "link/os/UniqueFd.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"
#include "tests/link/PtyPair.h"
#include "tests/link/TcpTestSupport.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

// One byte every `interval` (2 s unless said), until stopped or, at the latest, until the
// sender has run for 16 s.
class Trickle {
  public:
    ~Trickle() { Stop(); }
    template <typename Send>
    void Start(Send send, std::chrono::milliseconds interval = 2s) {
        thread_ = std::thread([this, send, interval] {
            const auto giveUp = std::chrono::steady_clock::now() + 16s;
            std::unique_lock lock(mutex_);
            while (!stop_ && std::chrono::steady_clock::now() < giveUp) {
                send('.');
                wake_.wait_for(lock, interval, [this] { return stop_; });
            }
        });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Where the TCP device starts to trickle.
enum class TricklePhase { Greeting, PasswordPrompt, LoginAnswer, ProductInformation };

// A device on loopback that answers normally up to `phase` and then sends one byte every
// `interval`. For ProductInformation it refuses the password (the connection stays open) and
// trickles its answer to "productinfo\n".
class TrickleDevice {
  public:
    TrickleDevice(TricklePhase phase, std::chrono::milliseconds interval)
        : phase_(phase), interval_(interval) {
        listener_ = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_.Get(), 1) != 0 ||
            getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TrickleDevice() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        trickle_.Stop();
    }
    std::uint16_t Port() const { return port_; }

  private:
    // Reads until `text` has come; false on a stop, a hang-up or after 10 s.
    bool ReadUntil(int fd, std::string_view text) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (received_.find(text) == std::string::npos) {
            if (stop_ || std::chrono::steady_clock::now() > end)
                return false;
            pollfd in{fd, POLLIN, 0};
            if (poll(&in, 1, 20) <= 0)
                continue;
            char block[512];
            const ssize_t n = read(fd, block, sizeof block);
            if (n <= 0)
                return false;
            received_.append(block, static_cast<std::size_t>(n));
        }
        received_.erase(0, received_.find(text) + text.size());
        return true;
    }
    static void Say(int fd, std::string_view text) {
        [[maybe_unused]] const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    void Serve() {
        pollfd waiting{listener_.Get(), POLLIN, 0};
        while (!stop_ && poll(&waiting, 1, 20) <= 0) {
        }
        if (stop_)
            return;
        session_ = UniqueFd(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        const int fd = session_.Get();
        const auto trickle = [this, fd] {
            trickle_.Start([fd](char byte) { Say(fd, std::string_view(&byte, 1)); }, interval_);
        };
        if (phase_ == TricklePhase::Greeting)
            return trickle();
        Say(fd, "Welcome to the device's console.\r\n\r\n");
        if (!ReadUntil(fd, "sfmvjwm\n"))
            return;
        if (phase_ == TricklePhase::PasswordPrompt)
            return trickle();
        Say(fd, "\r\nPassword: ");
        if (!ReadUntil(fd, "\n"))
            return;
        if (phase_ == TricklePhase::LoginAnswer)
            return trickle();
        Say(fd, "\r\nERR\r\n");
        if (!ReadUntil(fd, "productinfo\n"))
            return;
        trickle();
    }

    const TricklePhase phase_;
    const std::chrono::milliseconds interval_;
    UniqueFd listener_;
    UniqueFd session_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::string received_;
    Trickle trickle_;
};

std::string WithLimit(std::string_view message, std::chrono::milliseconds limit) {
    return std::string(message) + "\n" + texts::TimeLimitReached(limit);
}

// Each operation ends by its limit, with the message it ends with saying the limit. The slack
// beyond the limit covers the last pass of a wait and a busy machine.
TEST(OperationTimeLimit, TricklingTcpDeviceCannotHoldConnectOrLoad) {
    constexpr auto kLimit = 3s;
    constexpr auto kSlack = 2s;
    struct Case {
        const char* name;
        TricklePhase phase;
        std::chrono::milliseconds interval;
        EthernetConnectResult connect;
        std::vector<std::string> messages;  // of the operation that meets the trickle
    };
    const Case cases[] = {
        // The greeting's wait ends after 1.2 s without a byte: only a faster trickle holds it.
        {"greeting", TricklePhase::Greeting, 1s, EthernetConnectResult::NoGreeting, {}},
        {"password prompt",
         TricklePhase::PasswordPrompt,
         2s,
         EthernetConnectResult::NoPasswordPrompt,
         {WithLimit("Ethernet connect timeout.", kLimit)}},
        {"login answer",
         TricklePhase::LoginAnswer,
         2s,
         EthernetConnectResult::NoLoginAnswer,
         {WithLimit("Error! Ethernet receive data timeout", kLimit)}},
        {"load",
         TricklePhase::ProductInformation,
         2s,
         EthernetConnectResult::PasswordRefused,
         {WithLimit("Error! [Load product] receive timeout. (Ethernet)", kLimit)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrickleDevice device(c.phase, c.interval);
        ASSERT_NE(device.Port(), 0);
        ProductDataStruct record;
        sim::RecordingHost host;
        host.SetPassword("9417");
        LinkOptions options;
        options.tcpPort = device.Port();
        options.operationTimeLimit = kLimit;
        CommTools comm(record, options);
        comm.InitSerial(host);
        comm.InitSocket();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(comm.EthernetConnect("127.0.0.1"), c.connect);
        if (c.phase == TricklePhase::ProductInformation) {
            EXPECT_TRUE(host.Messages().empty());
            start = std::chrono::steady_clock::now();
            EXPECT_EQ(comm.EthernetLoad(), TransferResult::Timeout);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kSlack);
        EXPECT_EQ(host.Messages(), c.messages);
        if (c.phase == TricklePhase::Greeting) {
            // The window and the command line say why on the second line of their own message.
            EXPECT_EQ(comm.LastEthernetConnect().reason, texts::TimeLimitReason(kLimit));
        }
    }
}

// An operator who takes longer than the limit to answer the password question.
class SlowOperator : public test::DeviceAwareHost {
  public:
    std::chrono::milliseconds answerAfter{0};
    std::optional<std::string> AskPassword() override {
        std::this_thread::sleep_for(answerAfter);
        return DeviceAwareHost::AskPassword();
    }
};

// The time the operator takes over the password question is not the device's to use up.
TEST(OperationTimeLimit, OperatorsTimeAtThePasswordQuestionDoesNotCount) {
    constexpr auto kLimit = 6s;
    sim::SimDevice device;
    sim::SimTcpSession session(device);
    ASSERT_EQ(session.Start("127.0.0.1", 0), 0);
    ProductDataStruct stored;
    stored.SetConfigImage(device.Image());
    SlowOperator host;
    host.device = &session;
    host.SetPassword(stored.GetTelnetPw());
    host.answerAfter = kLimit;
    ProductDataStruct record;
    LinkOptions options;
    options.tcpPort = session.Port();
    options.operationTimeLimit = kLimit;
    CommTools comm(record, options);
    comm.InitSerial(host);
    comm.InitSocket();
    EXPECT_EQ(comm.EthernetConnect("127.0.0.1"), EthernetConnectResult::Connected);
    EXPECT_TRUE(host.Messages().empty());
}

// The serial operations are bounded by their own counts of passes as well; the time limit holds
// however long the host's pauses take, and the message says it.
TEST(OperationTimeLimit, TricklingSerialDeviceCannotHoldConnectOrLoad) {
    constexpr auto kLimit = 1s;
    constexpr auto kSlack = 2s;
    test::PtyPair line;
    ASSERT_TRUE(line.Ok());
    // The device answers the first sync byte at once, then trickles.
    Trickle trickle;
    std::thread device([&] {
        if (line.Read(1, 10s).empty())
            return;
        trickle.Start([&line](char byte) {
            const std::uint8_t sent = static_cast<std::uint8_t>(byte);
            line.Write(std::span(&sent, 1));
        });
    });
    ProductDataStruct record;
    sim::RecordingHost host;
    LinkOptions options;
    options.operationTimeLimit = kLimit;
    CommTools comm(record, options);
    comm.InitSerial(host);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.SerialConnect(line.Path(), 115200), SerialConnectResult::HandshakeFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kSlack);
    EXPECT_EQ(host.Messages(),
              (std::vector<std::string>{
                  WithLimit("Error! [Load product] receive timeout. (serial)", kLimit),
                  "Connect after the restart of device."}));

    host.Clear();
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.SerialLoadConfig(), TransferResult::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kSlack);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{WithLimit(
                                   "Error! [Load config] receive timeout.(serial)", kLimit)});
    device.join();
    trickle.Stop();
    comm.SerialDisconnect();
}

}  // namespace
}  // namespace tunewise
