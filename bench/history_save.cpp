// What recording a save in the configuration history adds: 100 saves to a simulated device
// through the one save path (app/history) with the history and 100 without, each a real
// change; prints the medians and what the history added (the goal: at most 20 ms a save).
// Run inside a private namespace:
//   unshare -n sh -c 'ip link set lo up; bench_history_save'
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fleet/DeviceHost.h"
#include "app/history/HistorySave.h"
#include "link/CommTools.h"
#include "sim/SimDevice.h"
#include "sim/SimTcpSession.h"

using namespace tunewise;

namespace {

constexpr int kSaves = 100;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The time of each save (milliseconds) over a fresh connection, recorded in `history` when
// it is given.
std::vector<double> Saves(sim::SimTcpSession& session, HistoryStore* history) {
    std::vector<double> times;
    const DeviceText text("CP1252");
    const Requester requester{"bench", "save", "bench-host", "bench-user"};
    for (int n = 0; n < kSaves; ++n) {
        ProductDataStruct record;
        DeviceHost host(std::string(settings::kDefaultDevicePassword));
        LinkOptions link;
        link.tcpPort = session.Port();
        CommTools comm(record, link);
        comm.InitSerial(host);
        if (comm.EthernetConnect("127.0.0.1") != EthernetConnectResult::Connected) {
            std::printf("no connection: %s\n", host.Reason("?").c_str());
            std::exit(1);
        }
        const ProductDataStruct loaded = record;
        ProductDataStruct updated = record;
        updated.SetEthPort(0, static_cast<std::uint16_t>(5000 + n % 2 * 1000 + n));
        const auto start = std::chrono::steady_clock::now();
        const HistorySaveResult result =
            SaveWithHistory(history, requester, loaded, updated, text, [&] {
                record = updated;
                return comm.EthernetSaveConfig();
            });
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        comm.EthernetDisconnect();
        if (result.status != HistorySaveStatus::Saved) {
            std::printf("save %d failed: %s\n", n, result.why.c_str());
            std::exit(1);
        }
    }
    return times;
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;
    sim::SimDevice device;
    sim::SimTcpSession session(device);
    if (session.Start("127.0.0.1", 0) != 0) {
        std::printf("no simulated device (run inside unshare -n)\n");
        return 1;
    }
    HistoryResult<HistoryStore> store = HistoryStore::Open(folder / "history");
    if (!store.Ok()) {
        std::printf("no history: %s\n", store.Error().reason.c_str());
        return 1;
    }
    const double without = Median(Saves(session, nullptr));
    const double with = Median(Saves(session, &*store));
    std::filesystem::remove_all(folder);
    std::printf("median save without history: %.2f ms, with: %.2f ms (%d saves each)\n", without,
                with, kSaves);
    std::printf(
        "added by the history: %.2f ms a save (goal: at most 20 ms); with / without: "
        "%.3f\n",
        with - without, with / without);
    return 0;
}
