// The Windows port list through the device-setup interface. A machine (or Wine) without
// serial ports lists none, which is no failure.
#include "link/os/SerialPortEnum.h"

#include <gtest/gtest.h>

namespace tunewise {
namespace {

TEST(SerialPortEnum, ListsThePresentPortsWithoutFailing) {
    std::vector<SerialPortInfo> ports{{"stale", "stale (COM9)", false, "stale"}};
    EXPECT_EQ(ListSerialPorts(ports), "");
    for (const SerialPortInfo& port : ports) {
        SCOPED_TRACE(port.friendlyName);
        EXPECT_NE(port.devicePath, "stale");
        EXPECT_FALSE(port.devicePath.empty());
        EXPECT_FALSE(port.friendlyName.empty());
        EXPECT_FALSE(port.description.empty());
    }
    // Asked again, the same list: nothing is kept between calls.
    std::vector<SerialPortInfo> again;
    EXPECT_EQ(ListSerialPorts(again), "");
    EXPECT_EQ(again.size(), ports.size());
}

}  // namespace
}  // namespace tunewise
