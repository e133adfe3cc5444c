// tunewise-devsim: plays a device from the device's side until SIGINT or SIGTERM.
//   tunewise-devsim --state FILE [--serial-link PATH [serial faults] [--baud N]]
// Each side of the device (serial, boot loader, network) adds one option group below, its
// lines in the usage, and one block in main that starts it.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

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

// Returned when the command line cannot be used: a parse error, or a --tcp-address with no room
// for the fleet. A side that fails to start returns 1 instead.
constexpr int kExitUsage = 2;

// Filled by the parser through references that the Add*Options functions keep, so it must outlive
// app.parse. `serial` and `bootLoader` are not parsed: main sets them afterwards from whether the
// link options appeared.
struct DevsimOptions {
    std::string stateFile;
    // Serial side.
    bool serial = false;  // --serial-link given
    std::string serialLink;
    SerialFaults serialFaults;
    // Boot loader side.
    bool bootLoader = false;  // --bootloader-link given
    std::string bootLoaderLink;
    BootLoaderOptions bootLoaderOptions;
    // Network side.
    std::string tcpAddress = "127.0.0.1";
    long long tcpPort = -1;          // -1: no TCP session
    long long discoveryPort = -1;    // -1: no discovery answers
    long long discoveryDevices = 1;  // devices played (a fleet when more than one)
    // For one device, 0 is passed on as -1 just like an absent option, so only a positive value
    // makes a lone device pause. The parser accepts 0 to 600000.
    long long rebootMs = -1;         // away after a save; -1: one device stays, a fleet 3000
};

// Two lines on stdout, with the image hash as 16 zero-padded hex digits. They are flushed at once
// rather than left in stdout's buffer for a reader on a pipe.
void PrintBootLoaderReport(const BootLoaderReport& report) {
    std::printf(
        "bootloader ready-signals %d blocks %d accepted %d crc-errors %d restarts %d\n"
        "bootloader bytes %llu image-bytes %zu complete %s fnv1a64 %016llx\n",
        report.readySignals, report.blocksReceived, report.blocksAccepted, report.crcErrors,
        report.restarts, static_cast<unsigned long long>(report.bytesReceived), report.image.size(),
        report.complete ? "yes" : "no", static_cast<unsigned long long>(report.imageHash));
    std::fflush(stdout);
}

// The help, which the parser prints: the options by side, the faults several to a line.
std::string Usage() {
    std::ostringstream outStream;
    // The firmware rate is inserted from the settings constant, so the help follows it. This text
    // replaces everything the parser would generate, both for -h and after a parse error.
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
    return outStream.str();
}

// A whole decimal number from `min` to `max`; the parser names the option before the text.
CLI::Validator NumberFrom(long long min, long long max, const std::string& what = "a number") {
    // Built once per validator. For example, NumberFrom(1, 1000) rejects with "needs a number from
    // 1 to 1000".
    const std::string problem =
        "needs " + what + " from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, problem](const std::string& text) {
            long long value = 0;
            // from_chars takes plain decimal only. A leading '+' or blank, an empty text and an
            // overflowing value all fail. "12x" stops at 'x', so `end` falls short of the text's
            // end and the value is not whole.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool whole = ec == std::errc() && end == text.data() + text.size();
            // An empty string tells the parser the text is valid; any other string is the error it
            // reports.
            return whole && value >= min && value <= max ? std::string() : problem;
        },
        "N");
}

// An option whose value is such a number, stored into `target`.
template <typename T>
void AddNumber(CLI::App& app, const std::string& name, T& target, long long min, long long max,
               const std::string& what = "a number") {
    // The range check runs on the option's text. The placeholder N is what the parser's messages
    // show for the value.
    app.add_option(name, target)->check(NumberFrom(min, max, what))->type_name("N");
}

// Reuses NumberFrom's 0 to 65535 check but swaps in its own message. For example, "70000" or "-1"
// gives "needs a port number (0: any free port)".
const CLI::Validator kPort(
    [](const std::string& text) {
        return NumberFrom(0, 65535)(text).empty() ? std::string()
                                                  : "needs a port number (0: any free port)";
    },
    "N");

void AddCommonOptions(CLI::App& app, DevsimOptions& options) {
    // Required, so a line without --state fails the parse and exits with kExitUsage. Help and
    // version still work without it because main answers them before parsing.
    app.add_option("--state", options.stateFile)->type_name("FILE")->required();
}

void AddSerialOptions(CLI::App& app, DevsimOptions& options) {
    SerialFaults& faults = options.serialFaults;
    // Whether the serial side runs is decided by this option appearing at all, not by the path
    // being non-empty.
    app.add_option("--serial-link", options.serialLink)->type_name("PATH");
    AddNumber(app, "--baud", faults.baud, 1, 4'000'000);
    app.add_flag("--silent", faults.silent);
    app.add_flag("--no-product-info", faults.noProductInfo);
    app.add_flag("--product-info-bad-crc", faults.productInfoBadCrc);
    app.add_flag("--quiet-after-product-info", faults.quietAfterProductInfo);
    app.add_flag("--chatty-save", faults.chattySave);
    AddNumber(app, "--product-info-seq", faults.productInfoSeq, 0, 0xFFFF);
    AddNumber(app, "--load-frames", faults.loadFrames, 1, 1000);
    // The six frame faults are registered alike, each 0 to 1000, through pointers into `faults`.
    // The braced list deduces its element type from the first pair, so every entry must have the
    // same name and pointer types.
    for (const auto& [name, frame] : {std::pair{"--bad-crc-frame", &faults.badCrcFrame},
                                      {"--bad-seq-frame", &faults.badSeqFrame},
                                      {"--stall-load-frame", &faults.stallLoadFrame},
                                      {"--hang-up-load-frame", &faults.hangUpLoadFrame},
                                      {"--refuse-save-frame", &faults.refuseSaveFrame},
                                      {"--stall-save-frame", &faults.stallSaveFrame}})
        AddNumber(app, name, *frame, 0, 1000);
}

void AddBootLoaderOptions(CLI::App& app, DevsimOptions& options) {
    BootLoaderFaults& faults = options.bootLoaderOptions.faults;
    app.add_option("--bootloader-link", options.bootLoaderLink)->type_name("PATH");
    app.add_flag("--bl-no-ready", faults.noReady);
    // A callback flag rather than a stored bool: a baud rate of 0 is what the usage calls
    // answering at once.
    app.add_flag_callback("--bl-unpaced", [&options] { options.bootLoaderOptions.baudRate = 0; });
    // Block numbers, and the repeat count, are taken from 0 to 4095.
    for (const auto& [name, number] : {std::pair{"--bl-silent-at", &faults.silentAtBlock},
                                       {"--bl-repeat-at", &faults.repeatAtBlock},
                                       {"--bl-repeat-count", &faults.repeatCount},
                                       {"--bl-abandon-at", &faults.abandonAtBlock},
                                       {"--bl-stray-at", &faults.strayAtBlock}})
        AddNumber(app, name, *number, 0, 4095);
}

// The TCP session and discovery answers, on loopback unless told otherwise.
void AddNetworkOptions(CLI::App& app, DevsimOptions& options) {
    // With kPort, a given value is always 0 to 65535, so the -1 default survives only when the
    // option is absent.
    app.add_option("--tcp-port", options.tcpPort)->check(kPort)->type_name("N");
    app.add_option("--tcp-address", options.tcpAddress)->type_name("A");
    app.add_option("--discovery-port", options.discoveryPort)->check(kPort)->type_name("N");
    // 1 to 250 devices; more than one makes main build a fleet. The address check in main narrows
    // the upper limit further.
    AddNumber(app, "--devices", options.discoveryDevices, 1, 250, "a count");
    AddNumber(app, "--reboot-ms", options.rebootMs, 0, 600000, "a number of milliseconds");
}

}  // namespace

int main(int argc, char** argv) {
    DevsimOptions options;
    CLI::App app{"Plays a Quorvel device server from the device's side.", "tunewise-devsim"};
    // Every help request, including the one appended to parse errors, prints Usage() verbatim.
    app.formatter_fn([](const CLI::App*, std::string, CLI::AppFormatMode) { return Usage(); });
    app.set_version_flag("--version", std::string(tunewise::settings::kToolVersion));
    // An option given twice keeps its last value instead of failing the parse.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddCommonOptions(app, options);
    AddSerialOptions(app, options);
    AddBootLoaderOptions(app, options);
    AddNetworkOptions(app, options);
    // Help and version are answered whatever else the line holds, the first one asked for.
    for (int i = 1; i < argc; ++i) {
        // The check matches whole arguments only. A "-h" meant as another option's value, as in
        // --state -h, is still taken as a help request.
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << app.help();
            return 0;
        }
        if (arg == "--version") {
            std::cout << "tunewise-devsim " << tunewise::settings::kToolVersion << '\n';
            return 0;
        }
    }
    try {
        // Runs only when neither help nor version appeared. Any parse error prints its message and
        // the full help to stderr.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tunewise-devsim: " << error.what() << '\n' << app.help();
        return kExitUsage;
    }
    options.serial = app.count("--serial-link") > 0;
    options.bootLoader = app.count("--bootloader-link") > 0;

    // Signals are taken by sigwait below; every thread started from here on blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking must come before the fleet and each side start their threads, since those threads
    // inherit this mask. A thread left unblocked could take SIGINT with the default action and end
    // the process without the shutdown below.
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
            return kExitUsage;
        }
        fleetOptions.firstAddress = *first;
        // A missing --tcp-port (-1) becomes 0 here, so a fleet always serves TCP, on a free port
        // unless one was given.
        fleetOptions.tcpPort = static_cast<std::uint16_t>(std::max(0LL, options.tcpPort));
        fleetOptions.rebootMs = options.rebootMs >= 0 ? static_cast<int>(options.rebootMs) : 3000;
        // Passed through unchanged, -1 included. The discovery line below is printed only when a
        // port was given.
        fleetOptions.discoveryPort = static_cast<int>(options.discoveryPort);
        fleet = std::make_unique<SimFleet>(fleetOptions);
        // Start reports success with an empty string and failure with the problem text.
        if (const std::string problem = fleet->Start(); !problem.empty()) {
            std::cerr << "tunewise-devsim: " << problem << '\n';
            return 1;
        }
        // One "device ADDRESS STATEFILE" line per device, then the TCP port. std::endl flushes
        // each line, so a process reading stdout learns the ports actually chosen when 0 was asked
        // for.
        for (int k = 0; k < fleet->Size(); ++k)
            std::cout << "device " << fleet->Address(k) << ' ' << fleet->Device(k).StateFile()
                      << std::endl;
        std::cout << "tcp " << fleet->TcpPort() << std::endl;
        if (options.discoveryPort >= 0)
            std::cout << "discovery " << fleet->DiscoveryPort() << std::endl;
    } else {
        single = std::make_unique<SimDevice>(options.stateFile);
    }
    // The serial side and the single-device network side work on this device; in a fleet it is the
    // first device.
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
        // An old link or file at the path is removed first because create_symlink fails on an
        // existing path. The removal's error is not checked: create_symlink resets `ec`, so only
        // its own failure counts.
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
        // Runs independently of the device: the boot loader takes only its own options and reports
        // what it received.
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
        // A rebootMs of 0 or less becomes -1, the session's default of listening again at once.
        tcp->SetRebootPause(options.rebootMs > 0 ? static_cast<int>(options.rebootMs) : -1);
        // With port 0 the session picks a free port. The line printed below gives the one actually
        // used.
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
    // Waits here until SIGINT or SIGTERM arrives; which of the two came is not used.
    sigwait(&stopSignals, &signal);

    // Shutdown order: the network answers stop first, then the fleet, the boot loader and the
    // serial side. Each symbolic link is removed only after its side has stopped.
    discovery.reset();
    tcp.reset();
    if (fleet)
        fleet->Stop();
    if (bootLoader) {
        bootLoader->Stop();
        // Read after Stop, so the report covers the whole run.
        PrintBootLoaderReport(bootLoader->Report());
        std::error_code ec;
        std::filesystem::remove(options.bootLoaderLink, ec);
    }

    if (serial) {
        serial->Stop();
        std::error_code ec;
        std::filesystem::remove(options.serialLink, ec);
    }
    // The unique_ptrs are destroyed in reverse order of declaration: discovery, tcp, bootLoader,
    // serial, then single and fleet. The device therefore outlives every side that holds a
    // reference to it.
    return 0;
}
