// Discovery under load: bursts of answers (found and lost), and how often the receiver
// thread wakes while nothing arrives. Run inside a private network namespace:
//   unshare -n sh -c 'ip link set lo up; bench_discovery_burst'
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDiscovery.h"

using namespace tunewise;
using namespace std::chrono_literals;

namespace {

// Sums the voluntary and involuntary context switches the kernel lists for one thread of this
// process; a missing status file gives 0.
long ContextSwitches(int tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

int Burst(int devices) {
    sim::SimDiscovery::Options options;
    for (int i = 0; i < devices; ++i) {
        options.devices.push_back(
            {{127, 2, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)},
             sim::SimDiscovery::MakeBlock("QVL-VKT-A2704", "unit " + std::to_string(i))});
    }
    sim::SimDiscovery responder(options);
    if (responder.Start() != 0)
        return -1;
    LinkOptions link;
    link.discoveryAddresses = {"127.0.0.1"};
    link.discoveryPort = responder.Port();
    ProductDataStruct record;
    CommTools comm(record, link);
    sim::RecordingHost host;
    comm.StartDiscovery(host);
    const auto start = std::chrono::steady_clock::now();
    if (comm.SendProbe() != ProbeResult::Sent)
        return -1;
    host.WaitForDevices(static_cast<std::size_t>(devices), 5s);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    comm.StopDiscovery();
    const auto found = static_cast<int>(host.FoundDevices().size());
    std::printf("burst %5d answers: found %5d, lost %4d, found/sent %.3f (%.1f ms)\n", devices,
                found, devices - found, static_cast<double>(found) / devices, ms);
    return found;
}

}  // namespace

int main() {
    // Stops at the first burst that cannot run, ending the program with 1.
    for (const int devices : {100, 1000, 5000}) {
        if (Burst(devices) < 0) {
            std::printf("burst %d: cannot run (no loopback? run inside unshare -n)\n", devices);
            return 1;
        }
    }

    ProductDataStruct record;
    CommTools comm(record);
    sim::RecordingHost host;
    comm.StartDiscovery(host);
    // Polls until DiscoveryThreadId gives a non-zero id, so that the counts below read that
    // thread's own file.
    while (comm.DiscoveryThreadId() == 0)
        std::this_thread::sleep_for(1ms);
    const int tid = comm.DiscoveryThreadId();
    const long before = ContextSwitches(tid);
    const auto seconds = 3;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long after = ContextSwitches(tid);
    comm.StopDiscovery();
    // Switches per second over 3 s with no probe sent: 30 switches give 10 wake-ups a second and a
    // ratio of 0.01.
    const double perSecond = static_cast<double>(after - before) / seconds;
    // A receiver that polls every 1 ms would wake about 1000 times a second.
    std::printf("idle receiver: %.1f wake-ups/s, ratio to 1 ms polling %.4f\n", perSecond,
                perSecond / 1000.0);
    return 0;
}
