// The simulated device's search answer follows the device: a description saved into it is in
// the next answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"

namespace tunewise::sim {
namespace {

using namespace std::chrono_literals;

// Reads the description out of the answer's block: the text from byte 18 on, cut at the first zero
// byte or after 30 bytes, so a field filled to its end without a terminator still gives a bounded
// string.
std::string DescriptionIn(const FoundDevice& found) {
    const char* text = reinterpret_cast<const char*>(found.block.data() + 18);
    return std::string(text, strnlen(text, 30));
}

TEST(SimDiscoveryFollowing, AnswersWithTheDescriptionTheDeviceHoldsNow) {
    SimDevice device;
    SimDiscovery::Options options;
    options.address = {127, 0, 0, 1};
    // The responder answers from this device, so a change stored into the device later shows up in
    // the next answer.
    options.current = SimDiscovery::Following(device);
    SimDiscovery responder(options);
    ASSERT_EQ(responder.Start(), 0);
    ProductDataStruct record;
    LinkOptions link;
    link.discoveryAddresses = {"127.0.0.1"};
    link.discoveryPort = responder.Port();
    CommTools comm(record, link);
    RecordingHost host;
    ASSERT_EQ(comm.StartDiscovery(host), DiscoveryStartResult::Started);

    ASSERT_EQ(comm.SendProbe(), ProbeResult::Sent);
    ASSERT_TRUE(host.WaitForDevices(1, 5s));
    const FoundDevice first = host.FoundDevices()[0];
    EXPECT_EQ(DescriptionIn(first), "Simulated device");
    EXPECT_STREQ(reinterpret_cast<const char*>(first.block.data() + 2), "QVL-VKT-A2704");

    // Built from the device's present image, so the description is the only field that changes
    // before the image is stored back.
    ProductDataStruct changed;
    changed.SetConfigImage(device.Image());
    changed.SetDescription("bench seven");
    device.StoreImage(changed.GetConfigImage());
    // Without clearing, the first answer would already satisfy the wait and index 0 would hold the
    // old description.
    host.Clear();
    ASSERT_EQ(comm.SendProbe(), ProbeResult::Sent);
    ASSERT_TRUE(host.WaitForDevices(1, 5s));
    EXPECT_EQ(DescriptionIn(host.FoundDevices()[0]), "bench seven");
    comm.StopDiscovery();
}

}  // namespace
}  // namespace tunewise::sim
