// A probe that crosses a veth pair between two network namespaces as a real broadcast: the
// tool only knows the interfaces of its own namespace and the responder sits on the other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "link/CommTools.h"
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
        const std::string va = "twa" + id, vb = "twb" + id;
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

  private:
    std::string a_, b_;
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

}  // namespace
}  // namespace tunewise
