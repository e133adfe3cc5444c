// The INFO summary: the device's identity first, then its settings as `show` writes them.
#include <gtest/gtest.h>

#include "app/DeviceSummary.h"
#include "sim/SimDevice.h"

namespace tunewise {
namespace {

TEST(DeviceSummary, IdentityLinesThenTheSettings) {
    ProductDataStruct record;
    // Model, company, serial number, MAC and firmware come from the simulator's default product
    // info, the settings from its default image; CheckModel runs once both are set.
    record.SetProductInfo(sim::SimDevice::DefaultProductInfo());
    record.SetConfigImage(sim::SimDevice::DefaultImage());
    record.CheckModel();
    const std::string summary =
        DeviceSummary(record, DeviceText("CP1252"), "Ethernet 192.168.0.100:23");
    // Only the start and end are pinned: the identity lines, a blank line, the Device line with
    // telnetpw shown as asterisks, and Serial 1; the lines between are not checked, and the
    // summary is printed on failure.
    EXPECT_TRUE(
        summary.starts_with("Model: QVL-VKT-A2704\n"
                            "Company: Quorvel\n"
                            "Serial number: QV2704-000001\n"
                            "MAC: 00:1B:51:27:04:01\n"
                            "Firmware: 1.05\n"
                            "Description: Simulated device\n"
                            "Connected: Ethernet 192.168.0.100:23\n"
                            "\n"
                            "Device: unicast=0, unicastip=192.168.0.200, unicycle=60, "
                            "dhcp=0, ip=192.168.0.100, submask=255.255.255.0, "
                            "gateway=192.168.0.1, dlyT=10, phyconf=0x0001, telnet=1, "
                            "telnetpw=********, description=Simulated device, "
                            "unicastport=10000\n"
                            "Serial 1: bps=9600, data=8, parity=0, stop=1, dlyT=0\n"))
        << summary;
    EXPECT_TRUE(
        summary.ends_with("Gate 4: ethport=4004, timeout=1000, socktype=0, multiconn=0, "
                          "fetmode=0, fetdatasize=128, fettimewait=100, fetenddata0=0D, "
                          "fetenddata1=0A, fetenddata2=*, fetenddata3=*\n"))
        << summary;
}

}  // namespace
}  // namespace tunewise
