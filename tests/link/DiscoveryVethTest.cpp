// A probe that crosses a veth pair between two network namespaces as a real broadcast: the
// tool only knows the interfaces of its own namespace and the responder sits on the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "link/codec/FoundDeviceSet.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDiscovery.h"

namespace tunewise {
namespace {

using namespace std::chrono_literals;

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Two named namespaces joined by a veth pair; removed again however the test ends.
class NamespacePair {
  public:
    NamespacePair() {
        const std::string id = std::to_string(::getpid());
        a_ = "tw-probe-a-" + id;
        b_ = "tw-probe-b-" + id;
        va_ = "twa" + id;
        vb_ = "twb" + id;
        const std::string &va = va_, &vb = vb_;
        ok_ = Shell("ip netns add " + a_) && Shell("ip netns add " + b_) &&
              Shell("ip link add " + va + " netns " + a_ + " type veth peer name " + vb +
                    " netns " + b_) &&
              Shell("ip -n " + a_ + " addr add 10.77.0.1/24 brd + dev " + va) &&
              Shell("ip -n " + b_ + " addr add 10.77.0.2/24 brd + dev " + vb) &&
              Shell("ip -n " + a_ + " link set " + va + " up") &&
              Shell("ip -n " + b_ + " link set " + vb + " up");
    }
    ~NamespacePair() {
        Shell("ip netns del " + a_);  // takes the veth pair with it
        Shell("ip netns del " + b_);
    }
    bool Ok() const { return ok_; }
    // Runs `work` on a thread that has entered the namespace; sockets made there stay in it.
    template <typename Work>
    bool RunIn(const std::string& name, Work work) const {
        bool entered = false;
        std::thread([&] {
            const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0)
                ::close(fd);
            if (entered)
                work();
        }).join();
        return entered;
    }
    const std::string& A() const { return a_; }
    const std::string& B() const { return b_; }
    // The veth ends in A and in B.
    const std::string& VethA() const { return va_; }
    const std::string& VethB() const { return vb_; }

  private:
    std::string a_, b_, va_, vb_;
    bool ok_ = false;
};

TEST(DiscoveryVeth, ProbeCrossesAVethPairAsABroadcast) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "creating network namespaces needs root";
    const NamespacePair pair;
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
    const NamespacePair pair;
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

}  // namespace
}  // namespace tunewise
