// The window's command line: where the links go (TCP port, discovery address and port), extra
// serial ports for the selector, the device code page, and the demo switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/CommTools.h"

namespace tunewise::ui {

struct WindowOptions {
    LinkOptions link;            // --tcp-port, --discovery-address (repeatable; addresses
                                 // and CIDR ranges up to /16), --discovery-port,
                                 // --serial-port (repeatable)
    std::string deviceCodePage;  // --device-codepage
    bool demo = false;           // --demo: also run the simulated device
    bool help = false;           // --help
};

// Parses the arguments after the program name; on a usage error returns nothing and sets
// `error`.
std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& args,
                                                std::string& error);

// The usage text.
std::string WindowUsage();

}  // namespace tunewise::ui
