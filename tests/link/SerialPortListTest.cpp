/*
 * Tests the serial port listing. PortNameOf takes a port name out of a friendly name's
 * parentheses, ListSerialPorts fills a vector so each entry's friendly name ends with its device
 * node, and CommTools::FillPortList builds the selector list: "None", then the found ports, then
 * the extra paths from the options.
 */
#include <gtest/gtest.h>

#include "link/CommTools.h"
#include "link/os/SerialPortEnum.h"

namespace tunewise {
namespace {

// Only COM and tty names count. "rfcomm0" in parentheses and a bare "/dev/pts/3" both give an
// empty name, and so does an empty friendly name.
TEST(SerialPortList, PortNameIsTakenFromTheFriendlyNamesParentheses) {
    const struct {
        const char* friendlyName;
        const char* name;
    } cases[] = {
        {"USB Serial Port (COM12)", "COM12"},
        {"Communications Port (COM1)", "COM1"},
        {"Prolific (COM3) extra", "COM3"},
        {"FT232R USB UART (ttyUSB0)", "ttyUSB0"},
        {"Serial Port (ttyS0)", "ttyS0"},
        {"CDC device (ttyACM12)", "ttyACM12"},
        {"Virtual port /dev/pts/3", ""},
        {"Bluetooth link (rfcomm0)", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortNameOf(c.friendlyName), c.name) << c.friendlyName;
}

TEST(SerialPortList, EnumeratedPortsCarryTheirNodeNameInTheFriendlyName) {
    // The stale entry shows that the vector is replaced, not added to. "stale" has no '/', so
    // rfind gives npos and npos + 1 wraps to 0: the node is the whole path, and "stale (COM9)"
    // does not end in "(stale)".
    std::vector<SerialPortInfo> ports{{"stale", "stale (COM9)", false, "stale"}};
    EXPECT_EQ(ListSerialPorts(ports), "");
    for (const SerialPortInfo& port : ports) {
        // For "/dev/ttyUSB0" this takes everything after the last '/': "ttyUSB0".
        const std::string node = port.devicePath.substr(port.devicePath.rfind('/') + 1);
        EXPECT_TRUE(port.friendlyName.ends_with("(" + node + ")")) << port.friendlyName;
        EXPECT_FALSE(port.description.empty());
    }
}

TEST(SerialPortList, SelectorStartsWithNoneAndEndsWithThePathsGivenByOption) {
    ProductDataStruct record;
    LinkOptions options;
    options.extraSerialPorts = {"/tmp/devsim-serial", "/dev/pts/7"};
    CommTools comm(record, options);
    // Were the list not cleared first, front() would still be "left over" instead of "None".
    std::vector<std::string> list{"left over"};
    comm.FillPortList(list);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front(), "None");
    EXPECT_EQ(list[list.size() - 2], "/tmp/devsim-serial");
    EXPECT_EQ(list.back(), "/dev/pts/7");

    std::vector<SerialPortInfo> ports;
    ListSerialPorts(ports);
    // This is an upper bound only: "None", one entry per port found, and the two extra paths.
    EXPECT_LE(list.size(), 1 + ports.size() + 2);
}

}  // namespace
}  // namespace tunewise
