// The session's TCP socket on Windows against listening sockets of the test on 127.0.0.1.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "link/os/TcpStream.h"
#include "platform/SystemError.h"
#include "tests/link/win32/SocketTestSupport.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::Loopback;

bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Receives until something other than "nothing yet" comes, or five seconds pass.
long ReceiveSoon(TcpStream& stream, std::span<std::uint8_t> into) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        const long n = stream.Receive(into);
        if (n != 0 || std::chrono::steady_clock::now() > deadline)
            return n;
        std::this_thread::sleep_for(1ms);
    }
}

class TcpStreamOnWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        listener_ = test::BoundToLoopback(SOCK_STREAM);
        ASSERT_TRUE(listener_.Valid()) << SystemErrorText(LastSocketError());
        ASSERT_EQ(::listen(listener_.Get(), 1), 0);
        port_ = test::PortOf(listener_);
        ASSERT_NE(port_, 0);
    }

    // Connects the stream under test and takes the device's end of the connection.
    UniqueSocket Connected() {
        std::string error;
        EXPECT_EQ(stream_.Connect("127.0.0.1", port_, error), 0) << error;
        UniqueSocket device(::accept(listener_.Get(), nullptr, nullptr));
        EXPECT_TRUE(device.Valid()) << SystemErrorText(LastSocketError());
        test::LimitReceiveWait(device);
        return device;
    }

    UniqueSocket listener_;
    std::uint16_t port_ = 0;
    TcpStream stream_;
};

TEST_F(TcpStreamOnWindows, CarriesBytesBothWaysWithoutWaiting) {
    const UniqueSocket device = Connected();
    std::array<std::uint8_t, 64> into{};
    // Nothing sent yet: the receive returns at once with nothing, whether or not the
    // connect has completed by now.
    EXPECT_EQ(stream_.Receive(into), 0);

    const std::string greeting = "device greeting\r\n";
    ASSERT_EQ(::send(device.Get(), greeting.data(), static_cast<int>(greeting.size()), 0),
              static_cast<int>(greeting.size()));
    const long n = ReceiveSoon(stream_, into);
    ASSERT_EQ(n, static_cast<long>(greeting.size()));
    EXPECT_EQ(std::string(into.begin(), into.begin() + n), greeting);
    EXPECT_FALSE(stream_.Connecting());

    EXPECT_EQ(stream_.Send("sfmvjwm\n"), 8);
    EXPECT_EQ(stream_.SendFailure(), 0);
    std::array<char, 16> got{};
    ASSERT_EQ(::recv(device.Get(), got.data(), static_cast<int>(got.size()), 0), 8);
    EXPECT_EQ(std::string(got.data(), 8), "sfmvjwm\n");
}

TEST_F(TcpStreamOnWindows, NeverTakesMoreThanTheRoomGiven) {
    const UniqueSocket device = Connected();
    const auto sent = Bytes("0123456789");
    ASSERT_EQ(::send(device.Get(), reinterpret_cast<const char*>(sent.data()),
                     static_cast<int>(sent.size()), 0),
              10);
    std::array<std::uint8_t, 4> small{};
    ASSERT_EQ(ReceiveSoon(stream_, small), 4);
    EXPECT_EQ(std::string(small.begin(), small.end()), "0123");
    std::array<std::uint8_t, 16> rest{};
    ASSERT_EQ(ReceiveSoon(stream_, rest), 6);
    EXPECT_EQ(std::string(rest.begin(), rest.begin() + 6), "456789");
}

TEST_F(TcpStreamOnWindows, PeerThatEndsTheConnectionGivesClosedWithoutAFailure) {
    UniqueSocket device = Connected();
    ::send(device.Get(), "bye", 3, 0);
    device.Reset();
    std::array<std::uint8_t, 16> into{};
    // What was sent before the end is still delivered, then the end.
    EXPECT_EQ(ReceiveSoon(stream_, into), 3);
    EXPECT_EQ(ReceiveSoon(stream_, into), TcpStream::kClosed);
    EXPECT_EQ(stream_.Failure(), 0);
}

TEST_F(TcpStreamOnWindows, PeerThatResetsTheConnectionGivesTheReset) {
    UniqueSocket device = Connected();
    std::array<std::uint8_t, 16> into{};
    ASSERT_EQ(stream_.Send("x"), 1);  // the connect has completed once this goes
    char got = 0;
    ASSERT_EQ(::recv(device.Get(), &got, 1, 0), 1);
    // Closing with a zero linger time resets the connection instead of ending it.
    const linger abort{1, 0};
    ::setsockopt(device.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                 sizeof abort);
    device.Reset();
    EXPECT_EQ(ReceiveSoon(stream_, into), TcpStream::kClosed);
    // Wine's receive reports a reset as an orderly end; Windows names it.
    if (!UnderWine()) {
        EXPECT_EQ(stream_.Failure(), WSAECONNRESET);
    }
    // A send after the reset is refused with it on both.
    EXPECT_EQ(stream_.Send("y"), -1);
    EXPECT_EQ(stream_.SendFailure(), WSAECONNRESET);
    EXPECT_EQ(SystemErrorText(stream_.SendFailure()).find("Unknown error"), std::string::npos);
}

TEST_F(TcpStreamOnWindows, RefusedConnectIsReportedWithTheSystemsText) {
    // A port that was just in use and has no listener now.
    std::uint16_t closedPort = 0;
    {
        const UniqueSocket gone = test::BoundToLoopback(SOCK_STREAM);
        closedPort = test::PortOf(gone);
    }
    ASSERT_NE(closedPort, 0);
    std::string error;
    const int started = stream_.Connect("127.0.0.1", closedPort, error);
    if (started == 0) {
        // Under way: the refusal shows up on a receive.
        std::array<std::uint8_t, 16> into{};
        EXPECT_EQ(ReceiveSoon(stream_, into), TcpStream::kClosed);
        EXPECT_FALSE(stream_.Connecting());
    }
    EXPECT_EQ(stream_.Failure(), WSAECONNREFUSED);
    const std::string text = SystemErrorText(stream_.Failure());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("Unknown error"), std::string::npos) << text;
    if (started != 0) {
        EXPECT_EQ(error, text);
    }
}

TEST_F(TcpStreamOnWindows, RefusesWhatIsNotAnAddressAndAClosedStream) {
    std::string error;
    EXPECT_EQ(stream_.Connect("192.168.1.300", port_, error), -1);
    EXPECT_EQ(error, "not an IPv4 address: 192.168.1.300");

    TcpStream closed;
    std::array<std::uint8_t, 4> into{};
    EXPECT_EQ(closed.Receive(into), TcpStream::kClosed);
    EXPECT_EQ(closed.Send("x"), -1);
    EXPECT_NE(closed.SendFailure(), 0);
    EXPECT_FALSE(SystemErrorText(closed.SendFailure()).empty());
}

}  // namespace
}  // namespace tunewise
