// A whole save has an overall time limit, however the device keeps the line busy with bytes
// that are not an answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "link/os/UniqueFd.h"
#include "sim/RecordingHost.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

// A device on loopback that logs the tool in as far as a refused password (the connection
// stays open then), and answers "save\n" with nothing but a line feed every half second
// until it has sent `lineFeeds` of them; then it hangs up.
class ChattyDevice {
  public:
    explicit ChattyDevice(int lineFeeds) : lineFeeds_(lineFeeds) {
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
    ~ChattyDevice() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::uint16_t Port() const { return port_; }
    int LineFeedsSent() const { return sent_.load(); }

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
        const UniqueFd session(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        const int fd = session.Get();
        Say(fd, "Welcome to the device's console.\r\n\r\n");
        if (!ReadUntil(fd, "sfmvjwm\n"))
            return;
        Say(fd, "\r\nPassword: ");
        if (!ReadUntil(fd, "\n"))
            return;
        Say(fd, "\r\nERR\r\n");
        if (!ReadUntil(fd, "save\n"))
            return;
        while (!stop_ && sent_ < lineFeeds_) {
            std::this_thread::sleep_for(500ms);
            Say(fd, "\n");
            ++sent_;
        }
    }

    const int lineFeeds_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> sent_{0};
    std::string received_;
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
