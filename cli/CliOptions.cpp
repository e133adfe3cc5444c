#include "cli/CliOptions.h"

#include "app/OperatorTexts.h"
#include "app/TerminalText.h"
#include "link/codec/DiscoveryAddress.h"
#include "link/os/TranscriptFile.h"
#include "model/DeviceText.h"
#include "model/ToolSettings.h"
#include "model/ValueText.h"

namespace tunewise::cli {

namespace {

// A discovery destination: an IPv4 address or a CIDR range up to /16.
const CLI::Validator kDiscoveryAddress(
    [](std::string& text) { return DiscoveryAddressError(text).value_or(std::string()); },
    "ADDRESS|RANGE");

// An IPv4 address in dotted form.
const CLI::Validator kDottedAddress(
    [](std::string& text) {
        return ParseDotted(text) ? std::string() : "not an IPv4 address: " + text;
    },
    "IPv4");

}  // namespace

void AddCliOptions(CLI::App& app, CliOptions& options) {
    options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    const std::string link = "Device";
    app.add_option("--serial", options.serialPort,
                   "connect over this serial port (a name `ports` lists, or a device path)")
        ->type_name("PORT")
        ->group(link);
    app.add_option("--ip", options.ip, "connect over Ethernet to this IPv4 address")
        ->check(kDottedAddress)
        ->type_name("ADDRESS")
        ->group(link);
    app.add_option("--tcp-port", options.link.tcpPort,
                   "TCP port of the device's configuration session")
        ->check(CLI::Range(1, 65535))
        ->type_name("N")
        ->capture_default_str()
        ->group(link);
    app.add_option("--discovery-address", options.link.discoveryAddresses,
                   "where search probes go (repeatable); default: 255.255.255.255 and each "
                   "interface's broadcast; a CIDR range up to /16 probes each of its hosts")
        ->check(kDiscoveryAddress)
        ->type_name("ADDRESS")
        ->group(link);
    app.add_option("--discovery-port", options.link.discoveryPort, "port of the search probes")
        ->check(CLI::Range(1, 65535))
        ->type_name("N")
        ->capture_default_str()
        ->group(link);
    app.add_option("--password-file", options.passwordFile,
                   "the device password from the file's first line; else $TUNEWISE_PASSWORD; "
                   "else asked without echo")
        ->type_name("FILE")
        ->group(link);
    app.add_option("--device-codepage", options.deviceCodePage, "code page of the device's texts")
        ->type_name("NAME")
        ->capture_default_str()
        ->group(link);
    app.add_option("--log", options.link.transcriptPath,
                   "append a timestamped transcript of the exchange (password masked)")
        ->type_name("FILE")
        ->group("Output");
    app.add_flag("--json", options.json, "machine-readable output on standard output")
        ->group("Output");
    app.add_flag("--force", options.force,
                 "send settings that would cut the device off (no address, a broadcast or "
                 "multicast address, a mask that is no mask, telnet=0 over Ethernet)")
        ->group(link);
}

std::string FinishCliOptions(CliOptions& options) {
    if (!DeviceText::IsKnownCodePage(options.deviceCodePage))
        return "--device-codepage: unknown code page " + options.deviceCodePage;
    if (!DeviceText::IsSingleByteCodePage(options.deviceCodePage))
        return "--device-codepage: " + options.deviceCodePage + " is not " +
               std::string(texts::kDeviceCodePageWanted);
    if (!options.serialPort.empty())
        options.link.extraSerialPorts.push_back(options.serialPort);
    return {};
}

std::string LogFileProblem(const std::string& path) {
    const TranscriptFile probe(path);
    return probe.IsOpen() ? std::string() : "--log: " + TerminalText(probe.Error());
}

}  // namespace tunewise::cli
