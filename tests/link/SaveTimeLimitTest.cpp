// A whole save has an overall time limit, however the device keeps the line busy with bytes
// that are not an answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "sim/RecordingHost.h"
#include "tests/link/ScriptedTcpDevice.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

// A device on loopback that logs the tool in as far as a refused password (the connection
// stays open then), and answers "save\n" with nothing but a line feed every half second
// until it has sent `lineFeeds` of them; then it hangs up.
class ChattyDevice {
  public:
    explicit ChattyDevice(int lineFeeds) : lineFeeds_(lineFeeds) {}
    std::uint16_t Port() const { return device_.Port(); }
    int LineFeedsSent() const { return sent_.load(); }

  private:
    void Serve(test::ScriptedTcpDevice::Line& line) {
        line.Say("Welcome to the device's console.\r\n\r\n");
        if (!line.ReadUntil("sfmvjwm\n"))
            return;
        line.Say("\r\nPassword: ");
        if (!line.ReadUntil("\n"))
            return;
        line.Say("\r\nERR\r\n");
        if (!line.ReadUntil("save\n"))
            return;
        while (!line.Stopping() && sent_ < lineFeeds_) {
            std::this_thread::sleep_for(500ms);
            line.Say("\n");
            ++sent_;
        }
        line.HangUp();
    }

    const int lineFeeds_;
    std::atomic<int> sent_{0};
    test::ScriptedTcpDevice device_{[this](test::ScriptedTcpDevice::Line& line) { Serve(line); }};
};

TEST(SaveTimeLimit, DeviceThatKeepsSendingLineFeedsCannotHoldAnEthernetSave) {
    // Without the limit the save would last until the device hangs up, 8 s on.
    ChattyDevice device(16);
    ASSERT_NE(device.Port(), 0);
    ProductDataStruct record;
    sim::RecordingHost host;
    LinkOptions options;
    options.tcpPort = device.Port();
    options.saveTimeLimit = 1500ms;
    CommTools comm(record, options);
    comm.InitSerial(host);
    comm.InitSocket();
    ASSERT_EQ(comm.EthernetConnect("127.0.0.1"), EthernetConnectResult::PasswordRefused);

    host.Clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm.EthernetSaveConfig(), TransferResult::Timeout);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 6s);
    EXPECT_GE(device.LineFeedsSent(), 2) << "the line stayed busy";
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>{"Error! [Save config] send timeout. (Ethernet)"});
}

}  // namespace
}  // namespace tunewise
