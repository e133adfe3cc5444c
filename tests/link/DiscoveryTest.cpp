// Discovery against the simulated responder on loopback (the suite runs in a private
// network namespace).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "link/codec/DeviceListRow.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDiscovery.h"
#include "tests/link/PrivateNetwork.h"

namespace tunewise {
namespace {

using sim::SimDiscovery;
using namespace std::chrono_literals;

SimDiscovery::Identity Device(std::array<std::uint8_t, 4> from, const std::string& model,
                              const std::string& description) {
    return {from, SimDiscovery::MakeBlock(model, description)};
}

class Discovery : public ::testing::Test {
  protected:
    // A responder with the given devices and a link manager that probes it.
    void StartWith(SimDiscovery::Options options, const std::string& address = "127.0.0.1") {
        responder_ = std::make_unique<SimDiscovery>(std::move(options));
        ASSERT_EQ(responder_->Start(), 0);
        LinkOptions link;
        if (!address.empty())
            link.discoveryAddresses = {address};
        link.discoveryPort = responder_->Port();
        comm_ = std::make_unique<CommTools>(record_, link);
        ASSERT_EQ(comm_->StartDiscovery(host_), DiscoveryStartResult::Started);
    }
    ProductDataStruct record_;
    sim::RecordingHost host_;
    std::unique_ptr<SimDiscovery> responder_;
    std::unique_ptr<CommTools> comm_;
};

TEST_F(Discovery, ProbeIsTheExact132Bytes) {
    StartWith({});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (responder_->LastDatagram().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    std::vector<std::uint8_t> expected(132, 0);
    const std::string text = "Quorvel Device";
    std::copy(text.begin(), text.end(), expected.begin() + 2);
    EXPECT_EQ(responder_->LastDatagram(), expected);
}

TEST_F(Discovery, TwoDevicesAnsweringOneProbeGiveTwoRecords) {
    SimDiscovery::Options options;
    options.devices = {Device({127, 0, 0, 11}, "QVL-VKT-A2704", "Line one"),
                       Device({127, 0, 0, 12}, "QVL-TD-318", "Line two")};
    options.burst = false;
    StartWith(options);
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    ASSERT_TRUE(host_.WaitForDevices(2, 5s));
    auto found = host_.FoundDevices();
    ASSERT_EQ(found.size(), 2u);
    std::sort(found.begin(), found.end(),
              [](const FoundDevice& a, const FoundDevice& b) { return a.address < b.address; });
    EXPECT_EQ(found[0].linkType, 'E');
    EXPECT_EQ(found[0].address, (std::array<std::uint8_t, 4>{127, 0, 0, 11}));
    EXPECT_EQ(found[0].block, options.devices[0].block);
    EXPECT_EQ(found[1].address, (std::array<std::uint8_t, 4>{127, 0, 0, 12}));
    EXPECT_EQ(found[1].block, options.devices[1].block);
    EXPECT_EQ(DeviceListRow::From(found[1]).address, "127.0.0.12");
    EXPECT_EQ(DeviceListRow::From(found[1]).model, "QVL-TD-318");
    // No de-duplication: a second probe brings both again.
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    EXPECT_TRUE(host_.WaitForDevices(4, 5s));
}

TEST_F(Discovery, AnswersOfTheWrongSizeAreIgnored) {
    // The well-formed answer goes out last: once it is listed, the others have been handled.
    SimDiscovery::Options options;
    options.devices = {Device({127, 0, 0, 21}, "QVL-VKT-A2704", "short"),
                       Device({127, 0, 0, 22}, "QVL-VKT-A2704", "long"),
                       Device({127, 0, 0, 23}, "QVL-VKT-A2704", "right")};
    options.devices[0].answerSize = 131;
    options.devices[1].answerSize = 133;
    StartWith(options);
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    ASSERT_TRUE(host_.WaitForDevices(1, 5s));
    const auto found = host_.FoundDevices();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address, (std::array<std::uint8_t, 4>{127, 0, 0, 23}));
}

TEST_F(Discovery, BroadcastOnLoopbackReachesTheResponder) {
    SimDiscovery::Options options;
    options.devices = {Device({127, 0, 0, 1}, "QVL-VKT-A2704", "broadcast")};
    StartWith(options, "127.255.255.255");
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    EXPECT_TRUE(host_.WaitForDevices(1, 5s));
}

TEST_F(Discovery, ABurstOfAThousandAnswersIsNotDropped) {
    SimDiscovery::Options options;
    for (int i = 0; i < 1000; ++i) {
        options.devices.push_back(Device(
            {127, 1, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)},
            "QVL-VKT-A2704", "unit " + std::to_string(i)));
    }
    options.burst = true;
    StartWith(options);
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    EXPECT_TRUE(host_.WaitForDevices(1000, 10s));
    EXPECT_EQ(host_.FoundDevices().size(), 1000u);
}

TEST_F(Discovery, NothingIsPostedAfterStop) {
    SimDiscovery::Options options;
    options.devices = {Device({}, "QVL-VKT-A2704", "late")};
    StartWith(options);
    ASSERT_TRUE(comm_->DiscoveryRunning());
    comm_->StopDiscovery();
    EXPECT_FALSE(comm_->DiscoveryRunning());
    // Stopped: the probe has no socket to go out on, and says so.
    EXPECT_EQ(comm_->SendProbe(), ProbeResult::NotRunning);
    EXPECT_FALSE(comm_->ProbeError().empty());
    EXPECT_TRUE(host_.Posts().empty());
    // Starting again works, and destroying the manager while running joins the thread.
    ASSERT_EQ(comm_->StartDiscovery(host_), DiscoveryStartResult::Started);
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    EXPECT_TRUE(host_.WaitForDevices(1, 5s));
    comm_.reset();
}

TEST_F(Discovery, AProbeThatGoesNowhereIsReported) {
    // A destination that is no address: nothing is sent.
    LinkOptions bad;
    bad.discoveryAddresses = {"not-an-address"};
    CommTools other(record_, bad);
    other.StartDiscovery(host_);
    EXPECT_EQ(other.SendProbe(), ProbeResult::BadAddress);
    EXPECT_NE(other.ProbeError().find("not-an-address"), std::string::npos);

    // The default destinations: only in a private namespace, where only loopback is up, the
    // limited broadcast has no route and loopback has no broadcast address of its own.
    if (!InPrivateNetwork())
        GTEST_SKIP() << kNeedsPrivateNetwork;
    StartWith({}, "");
    EXPECT_EQ(comm_->SendProbe(), ProbeResult::NotSent);
    EXPECT_NE(comm_->ProbeError().find("255.255.255.255"), std::string::npos);
}

TEST(DeviceListRow, DescriptionIsCutToThirtyCharacters) {
    struct Case {
        std::string description;
        std::string shown;
    };
    const Case cases[] = {
        {"short", "short"},
        {std::string(30, 'd'), std::string(30, 'd')},
        {"0123456789abcdefghijklmnopqrstuvwxyz", "0123456789abcdefghijklmnopqrst"},
    };
    for (const Case& c : cases) {
        FoundDevice device;
        device.address = {10, 0, 0, 7};
        // Block offsets: model at 2, description at 18 (answer offsets minus 2).
        const std::string model = "QVL-TD-318";
        std::copy(model.begin(), model.end(), device.block.begin() + 2);
        std::copy(c.description.begin(), c.description.end(), device.block.begin() + 18);
        const DeviceListRow row = DeviceListRow::From(device);
        EXPECT_EQ(row.address, "10.0.0.7");
        EXPECT_EQ(row.model, "QVL-TD-318");
        EXPECT_EQ(row.description, c.shown);
    }
}

}  // namespace
}  // namespace tunewise
