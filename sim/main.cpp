// tunewise-devsim: plays a device from the device's side until SIGINT or SIGTERM.
//   tunewise-devsim --state FILE [--serial-link PATH [serial faults] [--baud N]]
// Each side of the device (serial, and later TCP, discovery, boot loader) adds one option
// group below and one block in main that starts it.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/ToolSettings.h"
#include "model/ToolVersion.h"
#include "model/ValueText.h"
#include "sim/SimBootLoader.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimFleet.h"
#include "sim/SimSerialPort.h"
#include "sim/SimTcpSession.h"

namespace {

using namespace tunewise::sim;

struct DevsimOptions {
    std::string stateFile;
    // Serial side.
    bool serial = false;
    std::string serialLink;
    SerialFaults serialFaults;
    // Boot loader side.
    bool bootLoader = false;
    std::string bootLoaderLink;
    BootLoaderOptions bootLoaderOptions;
    // Network side.
    std::string tcpAddress = "127.0.0.1";
    long long tcpPort = -1;          // -1: no TCP session
    long long discoveryPort = -1;    // -1: no discovery answers
    long long discoveryDevices = 1;  // devices played (a fleet when more than one)
    long long rebootMs = -1;         // away after a save; -1: one device stays, a fleet 3000
};

bool ToInt(const std::string& text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// An option group looks at argv[i]; it returns the number of arguments it took (0: not
// its option), or -1 with `error` set.
using OptionGroup = std::function<int(int argc, char** argv, int i, DevsimOptions&, std::string&)>;

int ParseCommonOption(int argc, char** argv, int i, DevsimOptions& options, std::string& error) {
    const std::string arg = argv[i];
    if (arg != "--state")
        return 0;
    if (i + 1 >= argc) {
        error = "--state needs a file";
        return -1;
    }
    options.stateFile = argv[i + 1];
    return 2;
}

int ParseSerialOption(int argc, char** argv, int i, DevsimOptions& options, std::string& error) {
    const std::string arg = argv[i];
    SerialFaults& faults = options.serialFaults;
    const std::vector<std::pair<std::string, bool*>> flags = {
        {"--silent", &faults.silent},
        {"--no-product-info", &faults.noProductInfo},
        {"--product-info-bad-crc", &faults.productInfoBadCrc},
        {"--quiet-after-product-info", &faults.quietAfterProductInfo},
        {"--chatty-save", &faults.chattySave},
    };
    for (const auto& [name, flag] : flags) {
        if (arg == name) {
            *flag = true;
            return 1;
        }
    }
    struct NumberOption {
        const char* name;
        long long min, max;
        std::function<void(long long)> store;
    };
    const auto frame = [](int& target) {
        return [&target](long long v) { target = static_cast<int>(v); };
    };
    const std::vector<NumberOption> numbers = {
        {"--baud", 1, 4'000'000, [&](long long v) { faults.baud = static_cast<std::uint32_t>(v); }},
        {"--product-info-seq", 0, 0xFFFF,
         [&](long long v) { faults.productInfoSeq = static_cast<std::uint16_t>(v); }},
        {"--load-frames", 1, 1000, frame(faults.loadFrames)},
        {"--bad-crc-frame", 0, 1000, frame(faults.badCrcFrame)},
        {"--bad-seq-frame", 0, 1000, frame(faults.badSeqFrame)},
        {"--stall-load-frame", 0, 1000, frame(faults.stallLoadFrame)},
        {"--hang-up-load-frame", 0, 1000, frame(faults.hangUpLoadFrame)},
        {"--refuse-save-frame", 0, 1000, frame(faults.refuseSaveFrame)},
        {"--stall-save-frame", 0, 1000, frame(faults.stallSaveFrame)},
    };
    if (arg == "--serial-link") {
        if (i + 1 >= argc) {
            error = "--serial-link needs a path";
            return -1;
        }
        options.serial = true;
        options.serialLink = argv[i + 1];
        return 2;
    }
    for (const NumberOption& option : numbers) {
        if (arg != option.name)
            continue;
        long long value = 0;
        if (i + 1 >= argc || !ToInt(argv[i + 1], value) || value < option.min ||
            value > option.max) {
            error = arg + " needs a number from " + std::to_string(option.min) + " to " +
                    std::to_string(option.max);
            return -1;
        }
        option.store(value);
        return 2;
    }
    return 0;
}

int ParseBootLoaderOption(int argc, char** argv, int i, DevsimOptions& options,
                          std::string& error) {
    const std::string arg = argv[i];
    BootLoaderFaults& faults = options.bootLoaderOptions.faults;
    if (arg == "--bootloader-link") {
        if (i + 1 >= argc) {
            error = "--bootloader-link needs a path";
            return -1;
        }
        options.bootLoader = true;
        options.bootLoaderLink = argv[i + 1];
        return 2;
    }
    if (arg == "--bl-no-ready") {
        faults.noReady = true;
        return 1;
    }
    if (arg == "--bl-unpaced") {
        options.bootLoaderOptions.baudRate = 0;
        return 1;
    }
    const std::vector<std::pair<std::string, int*>> numbers = {
        {"--bl-silent-at", &faults.silentAtBlock},  {"--bl-repeat-at", &faults.repeatAtBlock},
        {"--bl-repeat-count", &faults.repeatCount}, {"--bl-abandon-at", &faults.abandonAtBlock},
        {"--bl-stray-at", &faults.strayAtBlock},
    };
    for (const auto& [name, target] : numbers) {
        if (arg != name)
            continue;
        long long value = 0;
        if (i + 1 >= argc || !ToInt(argv[i + 1], value) || value < 0 || value > 4095) {
            error = arg + " needs a number from 0 to 4095";
            return -1;
        }
        *target = static_cast<int>(value);
        return 2;
    }
    return 0;
}

void PrintBootLoaderReport(const BootLoaderReport& report) {
    std::printf(
        "bootloader ready-signals %d blocks %d accepted %d crc-errors %d restarts %d\n"
        "bootloader bytes %llu image-bytes %zu complete %s fnv1a64 %016llx\n",
        report.readySignals, report.blocksReceived, report.blocksAccepted, report.crcErrors,
        report.restarts, static_cast<unsigned long long>(report.bytesReceived), report.image.size(),
        report.complete ? "yes" : "no", static_cast<unsigned long long>(report.imageHash));
    std::fflush(stdout);
}

// The TCP session and discovery answers, on loopback unless told otherwise.
int ParseNetworkOption(int argc, char** argv, int i, DevsimOptions& options, std::string& error) {
    const std::string arg = argv[i];
    if (arg != "--tcp-port" && arg != "--tcp-address" && arg != "--discovery-port" &&
        arg != "--devices" && arg != "--reboot-ms")
        return 0;
    if (i + 1 >= argc) {
        error = arg + " needs a value";
        return -1;
    }
    if (arg == "--tcp-address") {
        options.tcpAddress = argv[i + 1];
        return 2;
    }
    long long value = 0;
    if (arg == "--devices") {
        if (!ToInt(argv[i + 1], value) || value < 1 || value > 250) {
            error = "--devices needs a count from 1 to 250";
            return -1;
        }
        options.discoveryDevices = value;
        return 2;
    }
    if (arg == "--reboot-ms") {
        if (!ToInt(argv[i + 1], value) || value < 0 || value > 600000) {
            error = "--reboot-ms needs a number of milliseconds from 0 to 600000";
            return -1;
        }
        options.rebootMs = value;
        return 2;
    }
    if (!ToInt(argv[i + 1], value) || value < 0 || value > 65535) {
        error = arg + " needs a port number (0: any free port)";
        return -1;
    }
    (arg == "--tcp-port" ? options.tcpPort : options.discoveryPort) = value;
    return 2;
}

void PrintUsage(std::ostream& outStream) {
    outStream << "usage: tunewise-devsim --state FILE [side options]\n"
                 "       tunewise-devsim -h | --help | --version\n"
                 "serial side:\n"
                 "  --serial-link PATH         serve the serial protocol on a pseudo-terminal;\n"
                 "                             PATH becomes a symbolic link to it\n"
                 "  --baud N                   pace the device's output at N bit/s\n"
                 "  --silent | --no-product-info | --product-info-bad-crc\n"
                 "  --quiet-after-product-info | --product-info-seq N | --load-frames N\n"
                 "  --bad-crc-frame K | --bad-seq-frame K | --stall-load-frame K\n"
                 "  --hang-up-load-frame K | --refuse-save-frame K | --stall-save-frame K\n"
                 "  --chatty-save\n"
                 "boot loader side (firmware downloads; prints a report when stopped):\n"
                 "  --bootloader-link PATH     play the boot loader on a pseudo-terminal;\n"
                 "                             PATH becomes a symbolic link to it\n"
                 "  --bl-unpaced               answer at once instead of at "
              << tunewise::settings::kFirmwareBaudRate
              << " bit/s\n"
                 "  --bl-no-ready | --bl-silent-at K | --bl-abandon-at K | --bl-stray-at K\n"
                 "  --bl-repeat-at K [--bl-repeat-count N]\n"
                 "network side:\n"
                 "  --tcp-port N               serve the TCP session on N (0: a free port)\n"
                 "  --tcp-address A            ... on this address (default 127.0.0.1)\n"
                 "  --discovery-port N         answer discovery probes on UDP port N (0: free)\n"
                 "  --devices N                play N devices, each with its own state file\n"
                 "                             (FILE, FILE.2, ...), TCP session at 127.0.0.k\n"
                 "                             (from --tcp-address on) and discovery answer\n"
                 "  --reboot-ms N              after a save, answer nothing for N ms, then come\n"
                 "                             back (at the saved ip when it is a loopback\n"
                 "                             address); default: a fleet 3000, one device 0\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<OptionGroup> groups = {ParseCommonOption, ParseSerialOption,
                                             ParseBootLoaderOption, ParseNetworkOption};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            PrintUsage(std::cout);
            return 0;
        }
        if (arg == "--version") {
            std::cout << "tunewise-devsim " << tunewise::settings::kToolVersion << '\n';
            return 0;
        }
    }
    DevsimOptions options;
    for (int i = 1; i < argc;) {
        std::string error;
        int taken = 0;
        for (const auto& group : groups) {
            taken = group(argc, argv, i, options, error);
            if (taken != 0)
                break;
        }
        if (taken <= 0) {
            std::cerr << "tunewise-devsim: "
                      << (taken < 0 ? error : "unknown option " + std::string(argv[i])) << '\n';
            PrintUsage(std::cerr);
            return 2;
        }
        i += taken;
    }
    if (options.stateFile.empty()) {
        std::cerr << "tunewise-devsim: --state FILE is required\n";
        PrintUsage(std::cerr);
        return 2;
    }

    // Signals are taken by sigwait below; every thread started from here on blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // More than one device: a fleet, whose first device also plays the serial side.
    std::unique_ptr<SimFleet> fleet;
    std::unique_ptr<SimDevice> single;
    if (options.discoveryDevices > 1) {
        SimFleet::Options fleetOptions;
        fleetOptions.devices = static_cast<int>(options.discoveryDevices);
        fleetOptions.stateFile = options.stateFile;
        const auto first = tunewise::ParseDotted(options.tcpAddress);
        if (!first || int{(*first)[3]} + fleetOptions.devices - 1 > 254) {
            std::cerr << "tunewise-devsim: --tcp-address must be an IPv4 address with room for "
                      << fleetOptions.devices << " devices after it\n";
            return 2;
        }
        fleetOptions.firstAddress = *first;
        fleetOptions.tcpPort = static_cast<std::uint16_t>(std::max(0LL, options.tcpPort));
        fleetOptions.rebootMs = options.rebootMs >= 0 ? static_cast<int>(options.rebootMs) : 3000;
        fleetOptions.discoveryPort = static_cast<int>(options.discoveryPort);
        fleet = std::make_unique<SimFleet>(fleetOptions);
        if (const std::string problem = fleet->Start(); !problem.empty()) {
            std::cerr << "tunewise-devsim: " << problem << '\n';
            return 1;
        }
        for (int k = 0; k < fleet->Size(); ++k)
            std::cout << "device " << fleet->Address(k) << ' ' << fleet->Device(k).StateFile()
                      << std::endl;
        std::cout << "tcp " << fleet->TcpPort() << std::endl;
        if (options.discoveryPort >= 0)
            std::cout << "discovery " << fleet->DiscoveryPort() << std::endl;
    } else {
        single = std::make_unique<SimDevice>(options.stateFile);
    }
    SimDevice& device = fleet ? fleet->Device(0) : *single;

    // Serial side.
    std::unique_ptr<SimSerialPort> serial;
    if (options.serial) {
        serial = std::make_unique<SimSerialPort>(device, options.serialFaults);
        if (!serial->Start()) {
            std::cerr << "tunewise-devsim: serial: " << serial->Error() << '\n';
            return 1;
        }
        std::error_code ec;
        std::filesystem::remove(options.serialLink, ec);
        std::filesystem::create_symlink(serial->Path(), options.serialLink, ec);
        if (ec) {
            std::cerr << "tunewise-devsim: cannot link " << options.serialLink << ": "
                      << ec.message() << '\n';
            return 1;
        }
        std::cout << "serial " << serial->Path() << std::endl;
    }

    // Boot loader side.
    std::unique_ptr<SimBootLoader> bootLoader;
    if (options.bootLoader) {
        bootLoader = std::make_unique<SimBootLoader>(options.bootLoaderOptions);
        std::string error;
        if (!bootLoader->Start(error)) {
            std::cerr << "tunewise-devsim: boot loader: " << error << '\n';
            return 1;
        }
        std::error_code ec;
        std::filesystem::remove(options.bootLoaderLink, ec);
        std::filesystem::create_symlink(bootLoader->PortPath(), options.bootLoaderLink, ec);
        if (ec) {
            std::cerr << "tunewise-devsim: cannot link " << options.bootLoaderLink << ": "
                      << ec.message() << '\n';
            return 1;
        }
        std::cout << "bootloader " << bootLoader->PortPath() << std::endl;
    }

    // Network side.
    std::unique_ptr<SimTcpSession> tcp;
    if (!fleet && options.tcpPort >= 0) {
        tcp = std::make_unique<SimTcpSession>(device);
        tcp->SetRebootPause(options.rebootMs > 0 ? static_cast<int>(options.rebootMs) : -1);
        if (tcp->Start(options.tcpAddress, static_cast<std::uint16_t>(options.tcpPort)) != 0) {
            std::cerr << "tunewise-devsim: tcp: cannot listen on " << options.tcpAddress << ':'
                      << options.tcpPort << '\n';
            return 1;
        }
        std::cout << "tcp " << tcp->Port() << std::endl;
    }
    std::unique_ptr<SimDiscovery> discovery;
    if (!fleet && options.discoveryPort >= 0) {
        // The device answers with its description as it is now, saves included.
        SimDiscovery::Options answers;
        answers.port = static_cast<std::uint16_t>(options.discoveryPort);
        answers.current = SimDiscovery::Following(device);
        discovery = std::make_unique<SimDiscovery>(answers);
        if (discovery->Start() != 0) {
            std::cerr << "tunewise-devsim: discovery: cannot use port " << options.discoveryPort
                      << '\n';
            return 1;
        }
        std::cout << "discovery " << discovery->Port() << std::endl;
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);

    discovery.reset();
    tcp.reset();
    if (fleet)
        fleet->Stop();
    if (bootLoader) {
        bootLoader->Stop();
        PrintBootLoaderReport(bootLoader->Report());
        std::error_code ec;
        std::filesystem::remove(options.bootLoaderLink, ec);
    }

    if (serial) {
        serial->Stop();
        std::error_code ec;
        std::filesystem::remove(options.serialLink, ec);
    }
    return 0;
}
