// Discovery against the simulated responder on loopback (the suite runs in a private
// network namespace).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "link/codec/DeviceListRow.h"
#include "model/ProductDataStruct.h"
#include "model/ValueText.h"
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

// Responders that each listen on one loopback address at one shared port, as devices on a
// network hear only the unicast probes sent to them, and a link manager probing the
// destinations a test names.
class DiscoveryDestinations : public ::testing::Test {
  protected:
    using Address = std::array<std::uint8_t, 4>;

    void StartResponders(const std::vector<Address>& addresses) {
        for (const Address& address : addresses) {
            SimDiscovery::Options options;
            options.address = address;
            options.port = responders_.empty() ? 0 : responders_.front()->Port();
            options.devices = {Device({}, "QVL-TD-318", "at " + DottedText(address))};
            responders_.push_back(std::make_unique<SimDiscovery>(options));
            blocks_.push_back(options.devices[0].block);
            ASSERT_EQ(responders_.back()->Start(), 0) << DottedText(address);
        }
    }
    std::uint16_t Port() const { return responders_.front()->Port(); }
    void StartLink(std::vector<std::string> destinations) {
        LinkOptions link;
        link.discoveryAddresses = std::move(destinations);
        link.discoveryPort = Port();
        comm_ = std::make_unique<CommTools>(record_, link);
        ASSERT_EQ(comm_->StartDiscovery(host_), DiscoveryStartResult::Started);
    }
    std::string WithPort(const std::string& destination) const {
        const std::size_t space = destination.find(' ');
        const std::string port = ":" + std::to_string(Port());
        return space == std::string::npos
                   ? destination + port
                   : destination.substr(0, space) + port + destination.substr(space);
    }
    // The responders' probe counts once each has been probed at least once (or the deadline
    // has passed).
    std::vector<int> ProbesPerResponder() const {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        std::vector<int> probes;
        for (const auto& responder : responders_) {
            while (responder->Probes() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            probes.push_back(responder->Probes());
        }
        return probes;
    }
    // The devices found, in address order.
    std::vector<FoundDevice> Found() const {
        auto found = host_.FoundDevices();
        std::sort(found.begin(), found.end(),
                  [](const FoundDevice& a, const FoundDevice& b) { return a.address < b.address; });
        return found;
    }

    ProductDataStruct record_;
    sim::RecordingHost host_;
    std::vector<std::unique_ptr<SimDiscovery>> responders_;
    std::vector<SimDiscovery::Block> blocks_;
    std::unique_ptr<CommTools> comm_;
};

TEST_F(DiscoveryDestinations, SeveralDestinationsAndARangeReachEachDevice) {
    // 127.0.0.8/29 holds the hosts .9 to .14; .20 is named on its own.
    StartResponders({{127, 0, 0, 9}, {127, 0, 0, 11}, {127, 0, 0, 14}, {127, 0, 0, 20}});
    StartLink({"127.0.0.8/29", "127.0.0.20"});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent) << comm_->ProbeError();
    EXPECT_EQ(comm_->ProbeError(), "");

    ASSERT_TRUE(host_.WaitForDevices(4, 5s));
    const auto found = Found();
    ASSERT_EQ(found.size(), 4u);
    const Address expected[] = {{127, 0, 0, 9}, {127, 0, 0, 11}, {127, 0, 0, 14}, {127, 0, 0, 20}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].address, expected[i]) << i;
        EXPECT_EQ(found[i].block, blocks_[i]) << i;
    }
    // Each host of the range is probed once.
    EXPECT_EQ(ProbesPerResponder(), (std::vector<int>{1, 1, 1, 1}));

    const auto& report = comm_->ProbeReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].Destination(), WithPort("127.0.0.8/29 (6 hosts)"));
    EXPECT_EQ(report[0].sent, 6u);
    EXPECT_EQ(report[0].failed, 0u);
    EXPECT_EQ(report[0].interfaceName, "");
    EXPECT_EQ(report[0].Summary(), WithPort("127.0.0.8/29 (6 hosts)") + ": 6 sent");
    EXPECT_EQ(report[1].Destination(), WithPort("127.0.0.20"));
    EXPECT_EQ(report[1].sent, 1u);
    EXPECT_EQ(report[1].Summary(), WithPort("127.0.0.20") + ": 1 sent");
}

TEST_F(DiscoveryDestinations, TheWidestRangeGoesOutWholeWithAShortReport) {
    // 127.1.0.0/16: 65,534 hosts; devices at its first and last host.
    StartResponders({{127, 1, 0, 1}, {127, 1, 255, 254}});
    StartLink({"127.1.0.0/16"});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent) << comm_->ProbeError();
    ASSERT_TRUE(host_.WaitForDevices(2, 10s));
    const auto found = Found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].address, (Address{127, 1, 0, 1}));
    EXPECT_EQ(found[1].address, (Address{127, 1, 255, 254}));
    const auto& report = comm_->ProbeReport();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].Summary(), WithPort("127.1.0.0/16 (65534 hosts)") + ": 65534 sent");
}

TEST_F(DiscoveryDestinations, EveryDestinationIsReportedWithTheFirstFailure) {
    // Only in a private namespace: there nothing but loopback has a route, so the sends
    // beyond it fail at once and nothing leaves the machine.
    if (!InPrivateNetwork())
        GTEST_SKIP() << kNeedsPrivateNetwork;
    StartResponders({{127, 0, 0, 1}});
    const std::string unreachable = "Network is unreachable";

    // One destination answers: the probe counts as sent, and the others say what failed.
    StartLink({"127.0.0.1", "10.9.0.0/24", "192.0.2.7"});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    EXPECT_EQ(comm_->ProbeError(), "");
    {
        const auto& report = comm_->ProbeReport();
        ASSERT_EQ(report.size(), 3u);
        EXPECT_EQ(report[0].Summary(), WithPort("127.0.0.1") + ": 1 sent");
        EXPECT_EQ(report[1].Destination(), WithPort("10.9.0.0/24 (254 hosts)"));
        EXPECT_EQ(report[1].sent, 0u);
        EXPECT_EQ(report[1].failed, 254u);
        EXPECT_EQ(report[1].firstFailedAddress, "10.9.0.1");
        EXPECT_EQ(report[1].firstFailure, unreachable);
        EXPECT_EQ(report[1].Summary(),
                  WithPort("10.9.0.0/24 (254 hosts)") +
                      ": 0 sent, 254 not sent (first 10.9.0.1: " + unreachable + ")");
        EXPECT_EQ(report[2].Summary(), WithPort("192.0.2.7") + ": not sent: " + unreachable);
        EXPECT_EQ(ProbeReportText(report), report[0].Summary() + "\n" + report[1].Summary() + "\n" +
                                               report[2].Summary() + "\n");
    }
    EXPECT_TRUE(host_.WaitForDevices(1, 5s));

    // None answers: ProbeError holds each destination's failure.
    StartLink({"10.9.0.0/24", "192.0.2.7"});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::NotSent);
    const auto& report = comm_->ProbeReport();
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(comm_->ProbeError(), report[0].Summary() + "; " + report[1].Summary());

    // The default destinations: loopback has no broadcast address, so only the limited
    // broadcast is tried, and it has no route.
    StartLink({});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::NotSent);
    ASSERT_EQ(comm_->ProbeReport().size(), 1u);
    EXPECT_EQ(comm_->ProbeReport()[0].Summary(),
              WithPort("255.255.255.255 (limited broadcast)") + ": not sent: " + unreachable);
    EXPECT_EQ(comm_->ProbeReport()[0].interfaceName, "");
}

TEST_F(DiscoveryDestinations, NothingIsTriedWhenAnEntryIsRefused) {
    StartResponders({{127, 0, 0, 1}});
    struct Case {
        std::vector<std::string> destinations;
        std::string error;
    };
    const Case cases[] = {
        {{"127.0.0.1", "10.0.0.0/8"}, "10.0.0.0/8: ranges larger than /16 are refused"},
        {{"127.0.0.0/33"}, "127.0.0.0/33: not an IPv4 address or CIDR range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        StartLink(c.destinations);
        EXPECT_EQ(comm_->SendProbe(), ProbeResult::BadAddress);
        EXPECT_EQ(comm_->ProbeError(), c.error);
        EXPECT_TRUE(comm_->ProbeReport().empty());
    }
    // Nothing went out: the responder on a named, valid destination was not probed.
    StartLink({"127.0.0.1"});
    ASSERT_EQ(comm_->SendProbe(), ProbeResult::Sent);
    ASSERT_TRUE(host_.WaitForDevices(1, 5s));
    EXPECT_EQ(ProbesPerResponder(), std::vector<int>{1});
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
