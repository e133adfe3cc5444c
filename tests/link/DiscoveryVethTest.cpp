// A probe that crosses a veth pair between two network namespaces as a real broadcast: the
// tool only knows the interfaces of its own namespace and the responder sits on the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "link/codec/FoundDeviceSet.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDiscovery.h"
#include "tests/link/VethPair.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

using test::Shell;
using test::VethPair;

TEST(DiscoveryVeth, ProbeCrossesAVethPairAsABroadcast) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "creating network namespaces needs root";
    const VethPair pair("probe");
    if (!pair.Ok())
        GTEST_SKIP() << "cannot create two network namespaces joined by veth (ip netns add)";

    sim::SimDiscovery::Options options;
    options.devices = {{{}, sim::SimDiscovery::MakeBlock("QVL-TD-318", "across the wire")}};
    sim::SimDiscovery responder(options);
    int started = -1;
    ASSERT_TRUE(pair.RunIn(pair.B(), [&] { started = responder.Start(); }));
    ASSERT_EQ(started, 0);

    sim::RecordingHost host;
    ProbeResult probe = ProbeResult::NotRunning;
    std::string error;
    bool answered = false;
    ASSERT_TRUE(pair.RunIn(pair.A(), [&] {
        LinkOptions link;  // no address named: every broadcast address of namespace A
        link.discoveryPort = responder.Port();
        ProductDataStruct record;
        CommTools comm(record, link);
        comm.StartDiscovery(host);
        probe = comm.SendProbe();
        error = comm.ProbeError();
        answered = host.WaitForDevices(1, 5s);
        comm.StopDiscovery();
    }));
    EXPECT_EQ(probe, ProbeResult::Sent) << error;
    ASSERT_TRUE(answered);
    const auto found = host.FoundDevices();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address, (std::array<std::uint8_t, 4>{10, 77, 0, 2}));
    EXPECT_EQ(found[0].block, options.devices[0].block);
    responder.Stop();
}

TEST(DiscoveryVeth, WithADefaultRouteEachDeviceAnswersTwiceAndIsKeptOnce) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "creating network namespaces needs root";
    const VethPair pair("probe");
    if (!pair.Ok())
        GTEST_SKIP() << "cannot create two network namespaces joined by veth (ip netns add)";
    // With a default route the limited broadcast leaves on the veth as well as the interface's
    // own broadcast: one search reaches B twice. B holds three device addresses.
    ASSERT_TRUE(Shell("ip -n " + pair.A() + " route add default via 10.77.0.2"));
    ASSERT_TRUE(Shell("ip -n " + pair.B() + " addr add 10.77.0.3/24 dev " + pair.VethB()));
    ASSERT_TRUE(Shell("ip -n " + pair.B() + " addr add 10.77.0.4/24 dev " + pair.VethB()));

    using Address = std::array<std::uint8_t, 4>;
    const Address devices[] = {{10, 77, 0, 2}, {10, 77, 0, 3}, {10, 77, 0, 4}};
    sim::SimDiscovery::Options options;
    for (const Address& from : devices)
        options.devices.push_back({from, sim::SimDiscovery::MakeBlock("QVL-TD-318", "veth")});
    sim::SimDiscovery responder(options);
    int started = -1;
    ASSERT_TRUE(pair.RunIn(pair.B(), [&] { started = responder.Start(); }));
    ASSERT_EQ(started, 0);

    sim::RecordingHost host;
    ProbeResult probe = ProbeResult::NotRunning;
    std::vector<ProbeDestinationReport> report;
    bool answered = false;
    ASSERT_TRUE(pair.RunIn(pair.A(), [&] {
        LinkOptions link;  // the default destinations
        link.discoveryPort = responder.Port();
        ProductDataStruct record;
        CommTools comm(record, link);
        comm.StartDiscovery(host);
        probe = comm.SendProbe();
        report = comm.ProbeReport();
        answered = host.WaitForDevices(6, 5s);
        comm.StopDiscovery();
    }));
    responder.Stop();
    EXPECT_EQ(probe, ProbeResult::Sent);
    const std::string port = std::to_string(responder.Port());
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].Summary(), "255.255.255.255:" + port + " (limited broadcast): 1 sent");
    EXPECT_EQ(report[1].Summary(),
              "10.77.0.255:" + port + " (broadcast of " + pair.VethA() + "): 1 sent");
    EXPECT_EQ(report[1].interfaceName, pair.VethA());

    ASSERT_TRUE(answered);
    const auto found = host.FoundDevices();
    ASSERT_EQ(found.size(), 6u);
    FoundDeviceSet set;
    std::vector<Address> kept;
    for (const FoundDevice& device : found) {
        if (set.Add(device))
            kept.push_back(device.address);
    }
    for (const Address& device : devices) {
        EXPECT_EQ(std::count_if(found.begin(), found.end(),
                                [&](const FoundDevice& f) { return f.address == device; }),
                  2);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, std::vector<Address>(std::begin(devices), std::end(devices)));
}

// A range behind a router: A reaches 10.200.0.0/16 through B over its veth end, whose queue
// is drained at a set rate, and B takes every address of the range as its own, so one
// responder there hears each host's probe. A slow link fills the discovery socket's send
// queue long before a range has gone out.
class SlowLink : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "creating network namespaces needs root";
        pair_ = std::make_unique<VethPair>("slow");
        if (!pair_->Ok())
            GTEST_SKIP() << "cannot create two network namespaces joined by veth (ip netns add)";
        ASSERT_TRUE(Shell("ip -n " + pair_->A() + " route add 10.200.0.0/16 via 10.77.0.2"));
        ASSERT_TRUE(Shell("ip -n " + pair_->B() + " link set lo up"));
        ASSERT_TRUE(Shell("ip -n " + pair_->B() + " route add local 10.200.0.0/16 dev lo"));
        responder_ = std::make_unique<sim::SimDiscovery>(sim::SimDiscovery::Options{});
        int started = -1;
        ASSERT_TRUE(pair_->RunIn(pair_->B(), [&] { started = responder_->Start(); }));
        ASSERT_EQ(started, 0);
    }
    void TearDown() override {
        if (responder_)
            responder_->Stop();
    }
    // Drains A's veth end at `rate` (tc's notation), holding what waits rather than dropping it.
    void Throttle(const std::string& rate) {
        ASSERT_TRUE(Shell("ip netns exec " + pair_->A() + " tc qdisc add dev " + pair_->VethA() +
                          " root tbf rate " + rate + " burst 4kb limit 32mb"));
    }
    // Probes `range` from A and returns the report.
    std::vector<ProbeDestinationReport> Probe(const std::string& range, ProbeResult& result) {
        std::vector<ProbeDestinationReport> report;
        EXPECT_TRUE(pair_->RunIn(pair_->A(), [&] {
            LinkOptions link;
            link.discoveryAddresses = {range};
            link.discoveryPort = responder_->Port();
            ProductDataStruct record;
            CommTools comm(record, link);
            comm.StartDiscovery(host_);
            result = comm.SendProbe();
            report = comm.ProbeReport();
            comm.StopDiscovery();
        }));
        return report;
    }
    bool WaitForProbes(int count, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (responder_->Probes() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return responder_->Probes() >= count;
    }

    std::unique_ptr<VethPair> pair_;
    std::unique_ptr<sim::SimDiscovery> responder_;
    sim::RecordingHost host_;
};

TEST_F(SlowLink, ProbesWaitForRoomInAFullSendQueue) {
    // 510 probes are about twice what the socket's default send queue holds; at 2 Mbit/s the
    // rest find room well within the probe's wait.
    Throttle("2mbit");
    ProbeResult result = ProbeResult::NotRunning;
    const auto report = Probe("10.200.0.0/23", result);
    EXPECT_EQ(result, ProbeResult::Sent);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].Summary(),
              "10.200.0.0/23:" + std::to_string(responder_->Port()) + " (510 hosts): 510 sent");
    EXPECT_TRUE(WaitForProbes(510, 20s)) << responder_->Probes();
}

TEST_F(SlowLink, AProbeThatCannotGoOutInTimeGivesUpAndSaysWhy) {
    // At 8 kbit/s a /16 would take about an hour: the probe stops waiting, counts what the
    // queue no longer took as not sent, and returns.
    Throttle("8kbit");
    ProbeResult result = ProbeResult::NotRunning;
    const auto report = Probe("10.200.0.0/16", result);
    EXPECT_EQ(result, ProbeResult::Sent);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_GT(report[0].sent, 0u);
    EXPECT_GT(report[0].failed, 0u);
    EXPECT_EQ(report[0].sent + report[0].failed, 65534u);
    EXPECT_EQ(report[0].firstFailure, "Resource temporarily unavailable");
    EXPECT_TRUE(WaitForProbes(1, 10s));
}

}  // namespace
}  // namespace tunewise
