// Run-time options of the links (what the command line and the window options may change).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ToolSettings.h"

namespace tunewise {

// Run-time options of the links; the defaults are the tool's settings.
struct LinkOptions {
    // Where probes go: dotted addresses and CIDR ranges up to /16, a probe to each host of a
    // range (link/codec/DiscoveryAddress.h); none: the limited broadcast plus every
    // interface's own broadcast.
    std::vector<std::string> discoveryAddresses;
    std::uint16_t discoveryPort = settings::kDiscoveryPort;
    std::uint16_t tcpPort = settings::kSessionTcpPort;
    std::vector<std::string> extraSerialPorts;  // paths given by option, listed as they are
    // Where the session transcript goes (none: no transcript). A file that cannot be opened is
    // reported once through the host's ShowMessage; the links work on without a transcript.
    std::string transcriptPath;
    // The longest a whole save may take, however the device keeps the line busy.
    std::chrono::milliseconds saveTimeLimit = settings::kSaveTimeLimit;
    // The longest any other whole operation may take (a connect with its handshake or login,
    // a load), however the device keeps the line busy. The time-out message it ends with says
    // the limit on a second line.
    std::chrono::milliseconds operationTimeLimit = settings::kOperationTimeLimit;
};

}  // namespace tunewise
