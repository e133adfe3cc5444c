#include "ui/window/WindowOptions.h"

#include <charconv>

#include "link/codec/DiscoveryAddress.h"
#include "model/DeviceText.h"

namespace tunewise::ui {

namespace {

std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    WindowOptions options;
    options.deviceCodePage = std::string(settings::kDefaultDeviceCodePage);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (name == "--demo") {
            options.demo = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--tcp-port" || name == "--discovery-port") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            const auto port = ParsePort(*text);
            if (!port) {
                error = name + ": not a port number: " + *text;
                return std::nullopt;
            }
            (name == "--tcp-port" ? options.link.tcpPort : options.link.discoveryPort) = *port;
        } else if (name == "--discovery-address") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            if (const auto refused = DiscoveryAddressError(*text)) {
                error = name + ": " + *refused;
                return std::nullopt;
            }
            options.link.discoveryAddresses.push_back(*text);
        } else if (name == "--serial-port") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            options.link.extraSerialPorts.push_back(*text);
        } else if (name == "--device-codepage") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            if (!DeviceText::IsKnownCodePage(*text)) {
                error = name + ": unknown code page: " + *text;
                return std::nullopt;
            }
            options.deviceCodePage = *text;
        } else {
            error = "unknown argument: " + args[i];
            return std::nullopt;
        }
    }
    return options;
}

std::string WindowUsage() {
    return "usage: tunewise [options]\n"
           "  --serial-port PATH        add this serial port to the port selector (repeatable)\n"
           "  --tcp-port N              TCP port of the device's configuration session (default "
           "23)\n"
           "  --discovery-address A     probe destination: an IPv4 address or a CIDR range up\n"
           "                            to /16 (each host probed); repeatable (default\n"
           "                            255.255.255.255 plus each interface's broadcast address)\n"
           "  --discovery-port N        probe port (default 55000)\n"
           "  --device-codepage NAME    code page of the device's texts (default CP1252)\n"
           "  --demo                    also run a simulated device on a pseudo-terminal and on\n"
           "                            loopback, and point the window at it\n";
}

}  // namespace tunewise::ui
