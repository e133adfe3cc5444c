// A whole download of built-in image 0 into the simulated boot loader, which paces the line at
// 115,200 bit/s (10 bits per byte). The floor is the line time of every block and its answer:
// 1,137 x (132 + 2) bytes. Prints the time and its ratio to that floor.
#include <chrono>
#include <cstdio>
#include <string>

#include "link/CommTools.h"
#include "link/FirmwareImageTable.h"
#include "sim/RecordingHost.h"
#include "sim/SimBootLoader.h"

int main() {
    using namespace tunewise;
    using Clock = std::chrono::steady_clock;
    sim::SimBootLoader bootLoader;  // paced at 115,200 bit/s
    std::string error;
    if (!bootLoader.Start(error)) {
        std::fprintf(stderr, "boot loader: %s\n", error.c_str());
        return 1;
    }
    ProductDataStruct record;
    sim::RecordingHost host;
    CommTools comm(record);
    comm.InitSerial(host);
    if (comm.OpenSerialForFirmware(bootLoader.PortPath()) != SerialOpenResult::Opened) {
        std::fprintf(stderr, "open %s: %s\n", bootLoader.PortPath().c_str(),
                     comm.SerialPortError().c_str());
        return 1;
    }
    const auto start = Clock::now();
    const FirmwareResult result = comm.DownloadFirmware(0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    comm.CloseSerialForFirmware();
    bootLoader.Stop();

    const auto report = bootLoader.Report();
    const double blocks = FirmwareBlockCount(GetImageLength(0));
    const double floor = blocks * (132 + 2) * 10 / 115200.0;
    std::printf("firmware download, image 0 (%u bytes, %.0f blocks) at 115200 bit/s\n",
                GetImageLength(0), blocks);
    std::printf("  result %d, blocks accepted %d, repeats %d, complete %s\n",
                static_cast<int>(result), report.blocksAccepted,
                report.blocksReceived - report.blocksAccepted, report.complete ? "yes" : "no");
    std::printf("  time %.3f s, line floor %.3f s, ratio %.3f (goal 1.05 or better)\n", seconds,
                floor, seconds / floor);
    return result == FirmwareResult::Updated && report.complete ? 0 : 1;
}
