// Connect + load + save over TCP against the simulated device, compared with the sum of the
// fixed pauses the session protocol makes the tool take. Run inside a private namespace:
//   unshare -n sh -c 'ip link set lo up; bench_tcp_session'
#include <chrono>
#include <cstdio>

#include "link/CommTools.h"
#include "model/ProductDataStruct.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"

using namespace tunewise;

int main() {
    sim::SimDevice device;
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        sim::SimTcpSession session(device);
        if (session.Start("127.0.0.1", 0) != 0) {
            std::printf("cannot listen on 127.0.0.1 (run inside unshare -n)\n");
            return 1;
        }
        LinkOptions options;
        options.tcpPort = session.Port();
        ProductDataStruct record;
        CommTools comm(record, options);
        sim::RecordingHost host;  // real pauses
        comm.InitSerial(host);
        comm.InitSocket();
        const auto start = std::chrono::steady_clock::now();
        const bool connected =
            comm.EthernetConnect("127.0.0.1") == EthernetConnectResult::Connected;
        const bool loaded = connected && comm.EthernetLoad() == TransferResult::Done;
        const bool saved = loaded && comm.EthernetSaveConfig() == TransferResult::Done;
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        comm.EthernetDisconnect();
        if (!saved) {
            std::printf("session failed at the %s\n", !connected ? "connect"
                                                      : !loaded  ? "load"
                                                                 : "save");
            return 1;
        }
        const auto paused = static_cast<double>(host.PausedMilliseconds());
        std::printf("connect+load+save: %.1f ms, fixed pauses %.0f ms, elapsed/pauses %.3f\n",
                    elapsed, paused, elapsed / paused);
    }
    return 0;
}
