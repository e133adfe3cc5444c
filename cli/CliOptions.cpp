#include "cli/CliOptions.h"

#include <charconv>

#include "model/ToolSettings.h"

namespace tunewise::cli {

namespace {

bool ParsePort(const std::string& text, std::uint16_t& port) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error) {
    CliOptions options;
    options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0)
            break;
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option " + arg + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (arg == "--serial") {
            options.serialPort = value;
        } else if (arg == "--ip") {
            options.ip = value;
        } else if (arg == "--tcp-port") {
            if (!ParsePort(value, options.link.tcpPort)) {
                error = "--tcp-port takes a port number 1-65535";
                return std::nullopt;
            }
        } else if (arg == "--discovery-address") {
            options.link.discoveryAddresses.push_back(value);
        } else if (arg == "--discovery-port") {
            if (!ParsePort(value, options.link.discoveryPort)) {
                error = "--discovery-port takes a port number 1-65535";
                return std::nullopt;
            }
        } else if (arg == "--password-file") {
            options.passwordFile = value;
        } else if (arg == "--device-codepage") {
            options.deviceCodePage = value;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (i >= argc) {
        error = "no command given";
        return std::nullopt;
    }
    options.command = argv[i++];
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Global options may also follow the command.
        if (arg == "--json") {
            options.json = true;
        } else {
            options.args.push_back(arg);
        }
    }
    if (!options.serialPort.empty())
        options.link.extraSerialPorts.push_back(options.serialPort);
    return options;
}

}  // namespace tunewise::cli
