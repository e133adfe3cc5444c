// Serial configuration load and save against the simulated device, whose line runs at
// 9600 bit/s. The floor is the line time of every byte both ways (10 bits a byte) plus the
// pauses the protocol mandates; the figure printed is the measured time over the floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/CommTools.h"
#include "sim/RecordingHost.h"
#include "sim/SimDevice.h"
#include "sim/SimSerialPort.h"

namespace {

using namespace tunewise;
using Clock = std::chrono::steady_clock;

constexpr double kBaud = 9600;
constexpr double kFrames = 7;
constexpr double kFrameBytes = 132;

double LineSeconds(double bytes) {
    return bytes * 10 / kBaud;
}

// "load\n" and seven 'O' out, seven frames in.
double LoadFloor() {
    return LineSeconds(5 + kFrames + kFrames * kFrameBytes);
}

// "save\n" and seven frames out, eight 'O' in; 50 ms between the halves of each frame and
// 1 ms after each.
double SaveFloor() {
    return LineSeconds(5 + kFrames * kFrameBytes + kFrames + 1) + kFrames * 0.051;
}

template <typename Operation>
double Seconds(Operation operation) {
    const auto start = Clock::now();
    const TransferResult result = operation();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result != TransferResult::Done) {
        std::fprintf(stderr, "operation failed (%d)\n", static_cast<int>(result));
        return -1;
    }
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    sim::SimDevice device;
    sim::SerialFaults faults;
    faults.baud = static_cast<std::uint32_t>(kBaud);
    sim::SimSerialPort simPort(device, faults);
    if (!simPort.Start()) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", simPort.Error().c_str());
        return 1;
    }
    sim::RecordingHost host;
    ProductDataStruct record;
    CommTools comm(record);
    comm.InitSerial(host);

    constexpr int kRuns = 3;
    std::vector<double> loads, saves;
    for (int run = 0; run < kRuns; ++run) {
        // The device reboots after each save: connect again (not timed).
        if (comm.SerialConnect(simPort.Path(), 9600) != SerialConnectResult::Connected) {
            std::fprintf(stderr, "connect failed\n");
            return 1;
        }
        const double load = Seconds([&] { return comm.SerialLoadConfig(); });
        record.SetEthPort(0, static_cast<std::uint16_t>(5000 + run));
        const double save = Seconds([&] { return comm.SerialSaveConfig(); });
        comm.SerialDisconnect();
        if (load < 0 || save < 0 || device.Image() != record.GetConfigImage())
            return 1;
        loads.push_back(load);
        saves.push_back(save);
    }
    const double load = Median(loads), save = Median(saves);
    std::printf("serial load at 9600 bit/s: %.3f s, floor %.3f s, ratio %.3f\n", load, LoadFloor(),
                load / LoadFloor());
    std::printf("serial save at 9600 bit/s: %.3f s, floor %.3f s, ratio %.3f\n", save, SaveFloor(),
                save / SaveFloor());
    return 0;
}
