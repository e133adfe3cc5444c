// What the Windows serial port does without a port behind it: every way of failing leaves it
// closed, says why, and refuses writes.
#include "link/os/COMPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "link/codec/BufferQueue.h"

namespace tunewise {
namespace {

class COMPortClosed : public ::testing::Test {
  protected:
    void SetUp() override { port.SetQueue(&queue); }

    BufferQueue queue;
    COMPort port;
    const std::vector<std::uint8_t> bytes{0x02, 0x11, 0x13, 0x00, 0x03};
};

TEST_F(COMPortClosed, APortThatDoesNotExistFailsAndSaysWhy) {
    // A bare name is opened in the device namespace; a device path as it is given.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM239", "\\\\.\\COM239:"},
        {"\\\\.\\COM238", "\\\\.\\COM238:"},
        {"NoSuchPort", "\\\\.\\NoSuchPort:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(port.OpenPort(c.name, 9600), 0);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.LineLost());
        const std::string& why = port.LastError();
        EXPECT_TRUE(why.starts_with(c.path)) << why;
        // The system's own words follow the path.
        EXPECT_GT(why.size(), std::string(c.path).size() + 2) << why;
        EXPECT_EQ(why.find("error "), std::string::npos) << why;
        EXPECT_EQ(port.WritePort(bytes), 0u);
    }
}

// A device that opens but is no serial port fails at the first port call and is closed again.
TEST_F(COMPortClosed, ADeviceThatIsNoSerialPortIsClosedAgain) {
    EXPECT_EQ(port.OpenPort("NUL", 9600), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.LastError().starts_with("\\\\.\\NUL: ")) << port.LastError();
    EXPECT_EQ(port.WritePort(bytes), 0u);
    // The object stays usable: a second failure replaces the first reason.
    EXPECT_EQ(port.OpenPort("COM237", 9600), 0);
    EXPECT_TRUE(port.LastError().starts_with("\\\\.\\COM237:")) << port.LastError();
}

TEST_F(COMPortClosed, AClosedPortRefusesEverythingHarmlessly) {
    StopSignal stop;
    EXPECT_EQ(port.WritePort(bytes), 0u);
    EXPECT_EQ(port.WritePort(bytes, &stop), 0u);
    EXPECT_EQ(port.SetBaudRate(115200), 0);
    EXPECT_EQ(port.StartReader(), 0);
    EXPECT_EQ(port.StopReader(), 1);
    port.ClosePort();
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    const COMPort::ReaderStats stats = port.Stats();
    EXPECT_EQ(stats.reads, 0u);
    EXPECT_EQ(stats.hangups, 0u);
}

TEST(COMPortWithoutQueue, OpenIsRefusedBeforeTouchingThePort) {
    COMPort port;
    EXPECT_EQ(port.OpenPort("COM1", 9600), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.LastError().empty());
}

}  // namespace
}  // namespace tunewise
