// What the last discovery probe did, destination by destination, so that a front end can tell
// an operator whom nothing answered where the probe went and which sends the system refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tunewise {

struct ProbeDestinationReport {
    // The destination entry as the probe took it: "255.255.255.255:55000 (limited broadcast)",
    // "192.168.1.255:55000 (broadcast of eth0)", "10.0.0.0/24:55000 (254 hosts)".
    std::string destination;
    std::string interfaceName;  // a directed broadcast's interface; empty for other entries
    std::uint32_t sent = 0;     // datagrams the system took
    std::uint32_t failed = 0;   // datagrams it refused
    // The first refused send: its address and the system's reason ("Network is unreachable").
    std::string firstFailedAddress;
    std::string firstFailure;

    // One line: "<destination>: 254 sent", "<destination>: not sent: <reason>", or
    // "<destination>: 250 sent, 4 not sent (first 10.0.0.7: <reason>)".
    std::string Summary() const;
};

// The summaries of `report`, one line each.
std::string ProbeReportText(const std::vector<ProbeDestinationReport>& report);

}  // namespace tunewise
