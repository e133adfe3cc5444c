#include "link/os/COMPort.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <future>
#include <numeric>

#include "PtyPair.h"
#include "sim/RecordingHost.h"

namespace tunewise {
namespace {

using test::PtyPair;
using test::WaitFor;
using namespace std::chrono_literals;

class COMPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        port.SetOwner(&host, WM_SERIAL_DATA);
        port.SetQueue(&queue);
    }

    std::vector<std::uint8_t> TakeAll() {
        std::vector<std::uint8_t> bytes;
        while (queue.QueueCount() > 0) {
            std::uint8_t byte = 0;
            queue.GetByte(byte);
            bytes.push_back(byte);
        }
        return bytes;
    }

    PtyPair pty;
    sim::RecordingHost host;
    BufferQueue queue;
    COMPort port;
};

TEST_F(COMPortTest, CarriesEveryByteValueUnchangedBothWays) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1) << port.LastError();
    EXPECT_TRUE(port.IsOpen());
    // Line ends, flow-control and signal characters, and high bytes must pass untouched.
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), std::uint8_t{0});

    pty.Write(all);
    ASSERT_TRUE(WaitFor([&] { return queue.QueueCount() >= 256; }));
    EXPECT_EQ(TakeAll(), all);
    // The reader posts after it has queued the bytes: the post may come a moment later.
    EXPECT_TRUE(WaitFor([&] { return host.CountPosts(WM_SERIAL_DATA) >= 1; }));

    EXPECT_EQ(port.WritePort(all), 256u);
    EXPECT_EQ(pty.Read(256, 5s), all);
}

TEST_F(COMPortTest, BurstLargerThanOneReadArrivesWholeInReadsOfAtMost4096) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1) << port.LastError();
    port.StopReader();
    std::vector<std::uint8_t> burst(10000);
    for (std::size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    pty.Write(burst);
    ASSERT_EQ(port.StartReader(), 1);

    ASSERT_TRUE(WaitFor([&] { return queue.QueueCount() >= 10000; }));
    EXPECT_EQ(TakeAll(), burst);
    const auto stats = port.Stats();
    EXPECT_LE(stats.largestRead, 4096u);
    EXPECT_GE(stats.reads, 3u);
    EXPECT_EQ(stats.droppedBlocks, 0u);
}

TEST_F(COMPortTest, BlockIsKeptOnlyWhenTheQueueHasMoreRoomThanItsSize) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1) << port.LastError();
    const std::vector<std::uint8_t> block(16, 0x5A);

    // Room for exactly 16 bytes: the block is dropped whole.
    port.StopReader();
    const std::vector<std::uint8_t> filler(QUEUE_SIZE - 16, 0x11);
    queue.PutBytes(filler);
    ASSERT_EQ(queue.QueueFree(), 16);
    ASSERT_EQ(port.StartReader(), 1);
    pty.Write(block);
    ASSERT_TRUE(WaitFor([&] { return host.CountPosts(WM_SERIAL_DATA) >= 1; }));
    EXPECT_EQ(queue.QueueFree(), 16);
    EXPECT_EQ(port.Stats().droppedBlocks, 1u);

    // Room for 17: the block is kept.
    std::uint8_t byte = 0;
    queue.GetByte(byte);
    pty.Write(block);
    ASSERT_TRUE(WaitFor([&] { return host.CountPosts(WM_SERIAL_DATA) >= 2; }));
    EXPECT_EQ(queue.QueueFree(), 1);
    EXPECT_EQ(port.Stats().droppedBlocks, 1u);
}

TEST_F(COMPortTest, StopReaderReturnsWhileTheLineIsIdle) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1) << port.LastError();
    auto stopped = std::async(std::launch::async, [&] { return port.StopReader(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), 1);
    // With the reader stopped, nothing is taken from the line.
    pty.Write(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_EQ(port.StartReader(), 1);
    ASSERT_TRUE(WaitFor([&] { return queue.QueueCount() == 3; }));
}

TEST_F(COMPortTest, ClosedPortWritesNothingAndClosesHarmlessly) {
    const std::vector<std::uint8_t> bytes{0xAA};
    EXPECT_EQ(port.WritePort(bytes), 0u);
    port.ClosePort();
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());

    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.WritePort(bytes), 0u);
}

TEST_F(COMPortTest, PortThatCannotBeOpenedLeavesTheObjectClosedWithAReason) {
    EXPECT_EQ(port.OpenPort("/dev/tunewise-no-such-port", 9600), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NE(port.LastError().find("/dev/tunewise-no-such-port"), std::string::npos);

    // A bare name is looked up under /dev.
    EXPECT_EQ(port.OpenPort("tunewise-no-such-port", 9600), 0);
    EXPECT_NE(port.LastError().find("/dev/tunewise-no-such-port"), std::string::npos);

    // Not a terminal.
    EXPECT_EQ(port.OpenPort("/dev/null", 9600), 0);
    EXPECT_NE(port.LastError().find("not a serial port"), std::string::npos);

    // A port another holder has open.
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    BufferQueue otherQueue;
    COMPort other;
    other.SetOwner(&host, WM_SERIAL_DATA);
    other.SetQueue(&otherQueue);
    EXPECT_EQ(other.OpenPort(pty.Path(), 9600), 0);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_NE(other.LastError().find("held by another program"), std::string::npos);
    EXPECT_TRUE(port.IsOpen());

    // Opening again on the same object closes the first handle first.
    EXPECT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    port.ClosePort();
    EXPECT_EQ(other.OpenPort(pty.Path(), 9600), 1);
}

TEST_F(COMPortTest, LineIsSetTo8N1WhateverItWasAndSpeedChangesKeepIt) {
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Master(), &before), 0);
    before.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    before.c_cflag |= CS7 | PARENB | PARODD | CSTOPB | CRTSCTS;
    ASSERT_EQ(tcsetattr(pty.Master(), TCSANOW, &before), 0);

    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    const auto check = [&](speed_t speed) {
        termios now{};
        ASSERT_EQ(tcgetattr(pty.Master(), &now), 0);
        EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(now.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_NE(now.c_cflag & CRTSCTS, 0u) << "hardware flow control stays as it was";
        EXPECT_EQ(cfgetospeed(&now), speed);
    };
    check(B9600);
    EXPECT_EQ(port.SetBaudRate(115200), 1);
    check(B115200);
    EXPECT_EQ(port.SetBaudRate(9600), 1);
    check(B9600);
}

// An adapter pulled out: the reader ends by itself, and the port says it is closed rather than
// leaving every later transfer to time out. The next open starts afresh.
TEST_F(COMPortTest, LineThatGoesAwayClosesThePort) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    EXPECT_FALSE(port.LineLost());
    pty.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !port.IsOpen(); }));
    EXPECT_TRUE(port.LineLost());
    EXPECT_EQ(port.Stats().hangups, 1u);

    const std::vector<std::uint8_t> bytes{'x'};
    EXPECT_EQ(port.WritePort(bytes), 0u);
    port.ClosePort();
    EXPECT_FALSE(port.LineLost());

    PtyPair other;
    ASSERT_EQ(port.OpenPort(other.Path(), 9600), 1);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.LineLost());
}

// At 9,600 bit/s a byte takes 10 bit times: 96 bytes take 100 ms, and the write returns only
// once the line has had that time.
TEST_F(COMPortTest, WriteWaitsForTheLine) {
    ASSERT_EQ(port.OpenPort(pty.Path(), 9600), 1);
    const std::vector<std::uint8_t> bytes(96, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WritePort(bytes), 96u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(pty.Read(96, 5s), bytes);
}

// A stop request ends a write wherever it waits: for room in a line that does not drain (the
// other side never reads, as a line held by flow control), or for a slow line to send what
// it took. Without the stop, either write would go on for seconds to minutes.
TEST_F(COMPortTest, StopEndsAWriteWhereverItWaits) {
    const struct {
        const char* name;
        std::uint32_t speed;
        std::size_t size;
        bool allTaken;  // the pseudo-terminal takes the whole write at once
    } cases[] = {{"line that does not drain", 115200, 256 * 1024, false},
                 {"slow line", 1200, 960, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair line;  // its other side is never read
        ASSERT_EQ(port.OpenPort(line.Path(), c.speed), 1);
        StopSignal stop;
        const std::vector<std::uint8_t> bytes(c.size, 0x33);
        auto writer = std::async(std::launch::async, [&] { return port.WritePort(bytes, &stop); });
        EXPECT_EQ(writer.wait_for(200ms), std::future_status::timeout);
        const auto stopped = std::chrono::steady_clock::now();
        stop.Set();
        // Generous: the stop is taken at once; the time-outs it cuts short are far longer.
        ASSERT_EQ(writer.wait_for(1s), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
        const std::size_t written = writer.get();
        if (c.allTaken)
            EXPECT_EQ(written, c.size);
        else
            EXPECT_LT(written, c.size);
        // A request that stands refuses the next write; once cleared, writes go again.
        EXPECT_EQ(port.WritePort(bytes, &stop), 0u);
        stop.Clear();
        port.ClosePort();
    }
}

}  // namespace
}  // namespace tunewise
