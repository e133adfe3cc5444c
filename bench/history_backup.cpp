// `backup`'s engine: 256 simulated devices pulled into the history with 64 jobs, 64 devices
// with 64 jobs, and a single device; prints the ratios to the single device's time (the goal:
// at most 1.5). With 64 jobs 256 devices go in four rounds, each of which holds the protocols'
// pauses of one device: the ratio a round is printed too.
// Run inside a private namespace:
//   unshare -n sh -c 'ip link set lo up; bench_history_backup'
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/fleet/FleetBackup.h"
#include "sim/SimFleet.h"

using namespace tunewise;

namespace {

struct Result {
    double seconds = 0;
    int recorded = 0;
};

Result BackUp(int count, int jobs, const Ipv4& first, const std::filesystem::path& history) {
    sim::SimFleet::Options options;
    options.devices = count;
    options.firstAddress = first;
    options.rebootMs = -1;
    sim::SimFleet fleet(options);
    if (const std::string problem = fleet.Start(); !problem.empty()) {
        std::printf("%s (run inside unshare -n)\n", problem.c_str());
        std::exit(1);
    }
    HistoryResult<HistoryStore> store = HistoryStore::Open(history);
    if (!store.Ok()) {
        std::printf("no history: %s\n", store.Error().reason.c_str());
        std::exit(1);
    }
    std::vector<std::string> addresses;
    for (int k = 0; k < count; ++k)
        addresses.push_back(fleet.Address(k));
    BackupOptions backup;
    backup.link.tcpPort = fleet.TcpPort();
    backup.password = std::string(settings::kDefaultDevicePassword);
    backup.jobs = jobs;
    backup.history = &*store;
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BackupReport> reports = RunBackup(backup, addresses, cancel);
    Result result;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const BackupReport& report : reports)
        result.recorded += report.outcome == BackupOutcome::Recorded ? 1 : 0;
    return result;
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;
    const Result one = BackUp(1, 1, {127, 0, 12, 1}, folder / "one");
    constexpr int kDevices = 256;
    constexpr int kJobs = 64;
    const Result many = BackUp(kDevices, kJobs, {127, 0, 13, 1}, folder / "many");
    const Result round = BackUp(kJobs, kJobs, {127, 0, 14, 1}, folder / "round");
    std::filesystem::remove_all(folder);
    std::printf("1 device: %.3f s (%d recorded)\n", one.seconds, one.recorded);
    std::printf("%d devices, %d jobs: %.3f s (%d recorded)\n", kDevices, kJobs, many.seconds,
                many.recorded);
    std::printf("%d devices, %d jobs: %.3f s (%d recorded)\n", kJobs, kJobs, round.seconds,
                round.recorded);
    std::printf("time of %d / time of 1: %.3f (goal: at most 1.5); a round of %d: %.3f\n", kDevices,
                many.seconds / one.seconds, kJobs,
                many.seconds / one.seconds / ((kDevices + kJobs - 1) / kJobs));
    std::printf("time of %d / time of 1: %.3f\n", kJobs, round.seconds / one.seconds);
    return 0;
}
