// Every connect and load has an overall time limit, however slowly the device trickles bytes
// that keep its idle counts from running out.
#include <gtest/gtest.h>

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
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"
#include "tests/link/PtyPair.h"
#include "tests/link/ScriptedTcpDevice.h"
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
        : phase_(phase), interval_(interval) {}
    // The trickle goes before the connection it sends on.
    ~TrickleDevice() { trickle_.Stop(); }
    std::uint16_t Port() const { return device_.Port(); }

  private:
    void Serve(test::ScriptedTcpDevice::Line& line) {
        const auto trickle = [this, &line] {
            trickle_.Start([&line](char byte) { line.Say(std::string_view(&byte, 1)); }, interval_);
        };
        if (phase_ == TricklePhase::Greeting)
            return trickle();
        line.Say("Welcome to the device's console.\r\n\r\n");
        if (!line.ReadUntil("sfmvjwm\n"))
            return;
        if (phase_ == TricklePhase::PasswordPrompt)
            return trickle();
        line.Say("\r\nPassword: ");
        if (!line.ReadUntil("\n"))
            return;
        if (phase_ == TricklePhase::LoginAnswer)
            return trickle();
        line.Say("\r\nERR\r\n");
        if (!line.ReadUntil("productinfo\n"))
            return;
        trickle();
    }

    const TricklePhase phase_;
    const std::chrono::milliseconds interval_;
    Trickle trickle_;
    test::ScriptedTcpDevice device_{[this](test::ScriptedTcpDevice::Line& line) { Serve(line); }};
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
