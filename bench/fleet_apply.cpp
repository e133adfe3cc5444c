// One configuration applied to 64 simulated devices at once (64 sessions side by side) and
// to a single device, with the protocols' real pauses; prints the ratio of the two times
// (the goal: 64 devices in at most 1.5 times one device's time) and the peak memory that each
// device's session added (the simulated device's own side included, so an upper bound).
// Run inside a private namespace:
//   unshare -n sh -c 'ip link set lo up; bench_fleet_apply'
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/fleet/FleetApply.h"
#include "configfile/ConfigFile.h"
#include "model/ValueText.h"
#include "sim/SimFleet.h"

using namespace tunewise;

namespace {

// The process's peak resident memory so far, in KiB (VmHWM).
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

struct Result {
    double seconds = 0;
    int well = 0;
};

// Applies the file to `count` fresh devices starting at `first` with `count` jobs.
Result ApplyTo(int count, const Ipv4& first, const std::filesystem::path& folder) {
    sim::SimFleet::Options options;
    options.devices = count;
    options.firstAddress = first;
    options.rebootMs = -1;
    sim::SimFleet fleet(options);
    if (const std::string problem = fleet.Start(); !problem.empty()) {
        std::printf("%s (run inside unshare -n)\n", problem.c_str());
        std::exit(1);
    }
    ProductDataStruct base;
    base.SetProductInfo(fleet.Device(0).ProductInfo());
    base.CheckModel();
    base.SetConfigImage(fleet.Device(0).Image());
    base.SetEthPort(0, 6001);
    base.SetDescription("Bench");
    const auto file = folder / "base.xml";
    SaveConfigFile(base, file);

    std::string csv = "address,ip\n";
    for (int k = 0; k < count; ++k)
        csv += fleet.Address(k) + "," + fleet.Address(k) + "\n";
    const TargetsFile targets = TargetsFile::Parse(csv, DeviceText("CP1252"));

    FleetOptions fleetOptions;
    fleetOptions.link.tcpPort = fleet.TcpPort();
    fleetOptions.configFile = ReadConfigFileBytes(file);
    fleetOptions.password = std::string(settings::kDefaultDevicePassword);
    fleetOptions.jobs = count;
    FleetApply apply(fleetOptions, targets.Rows());
    const std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const std::vector<DeviceReport> reports = apply.Run(cancel);
    Result result;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const DeviceReport& report : reports)
        result.well += report.outcome == DeviceOutcome::Saved ? 1 : 0;
    return result;
}

}  // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunewise-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;

    const Result one = ApplyTo(1, {127, 0, 10, 1}, folder);
    const long before = PeakKiB();
    constexpr int kDevices = 64;
    const Result many = ApplyTo(kDevices, {127, 0, 11, 1}, folder);
    const long after = PeakKiB();
    std::filesystem::remove_all(folder);

    std::printf("1 device: %.2f s (%d saved)\n", one.seconds, one.well);
    std::printf("%d devices, %d jobs: %.2f s (%d saved)\n", kDevices, kDevices, many.seconds,
                many.well);
    std::printf("time of %d / time of 1: %.3f (goal: at most 1.5)\n", kDevices,
                many.seconds / one.seconds);
    std::printf("peak memory per device session: %.1f KiB (peak %ld KiB before, %ld KiB after)\n",
                static_cast<double>(after - before) / kDevices, before, after);
    return 0;
}
