// ports: the serial ports, as the window's port selector offers them.
#include <iostream>

#include "app/JsonText.h"
#include "app/TerminalText.h"
#include "cli/Command.h"
#include "link/os/SerialPortEnum.h"

namespace tunewise::cli {

namespace {

// Keeps only the listed ports whose friendly name yields a port name, then adds each configured
// extra path. A listing error still prints what was gathered before exit status kExitFailed.
int RunPorts(CliContext& context) {
    std::vector<SerialPortInfo> found;
    const std::string error = ListSerialPorts(found);
    std::vector<SerialPortInfo> ports;
    for (SerialPortInfo& info : found) {
        if (!PortNameOf(info.friendlyName).empty())
            ports.push_back(std::move(info));
    }
    for (const std::string& path : context.options.link.extraSerialPorts)
        ports.push_back(SerialPortInfo{path, path, false, ""});

    const bool json = context.options.json;
    std::string listed;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const SerialPortInfo& port = ports[i];
        // Example: a port whose friendly name yields no name is shown by its device path.
        const std::string name =
            PortNameOf(port.friendlyName).empty() ? port.devicePath : PortNameOf(port.friendlyName);
        if (json) {
            listed += std::string(i == 0 ? "" : ",") + "\n  {\"name\": " + JsonString(name) +
                      ", \"path\": " + JsonString(port.devicePath) +
                      ", \"description\": " + JsonString(port.description) +
                      ", \"usb\": " + (port.isUsb ? "true" : "false") + "}";
        } else {
            std::cout << TerminalText(name);
            // The friendly name and the USB mark follow only when a description exists.
            if (!port.description.empty())
                std::cout << '\t' << TerminalText(port.friendlyName) << (port.isUsb ? "\tUSB" : "");
            std::cout << '\n';
        }
    }
    if (json)
        PrintJson(context, "{\"ports\": [" + listed + (ports.empty() ? "]}" : "\n]}"));
    // The error is reported after the list, on standard error, so standard output stays a valid
    // listing.
    if (!error.empty()) {
        std::cerr << "tunewise-cli: cannot list the serial ports: " << error << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

const CommandRegistration kPorts{"ports", "the serial ports, as the window's selector lists them",
                                 [](CLI::App&) -> CommandFunction { return RunPorts; }};

}  // namespace

}  // namespace tunewise::cli
