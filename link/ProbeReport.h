// What the last discovery probe did, destination by destination, so that a front end can tell
// an operator whom nothing answered where the probe went and which sends the system refused,
// worded in the front end's language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TextLookup.h"

namespace tunewise {

// What a destination entry stands for, which its label names.
enum class ProbeDestinationKind : std::uint8_t {
    Address,             // one address of the options
    Range,               // a CIDR range of the options: each of its hosts
    LimitedBroadcast,    // the default limited broadcast
    InterfaceBroadcast,  // the default directed broadcast of one interface
};

struct ProbeDestinationReport {
    // The entry's address and port: "255.255.255.255:55000", "10.0.0.0/24:55000".
    std::string address;
    ProbeDestinationKind kind = ProbeDestinationKind::Address;
    std::uint32_t hosts = 1;    // the addresses the entry stands for
    std::string interfaceName;  // a directed broadcast's interface; empty for other entries
    std::uint32_t sent = 0;     // datagrams the system took
    std::uint32_t failed = 0;   // datagrams it refused
    // The first refused send: its address and the system's reason ("Network is unreachable").
    std::string firstFailedAddress;
    std::string firstFailure;

    // The entry as the probe took it: "255.255.255.255:55000 (limited broadcast)",
    // "192.168.1.255:55000 (broadcast of eth0)", "10.0.0.0/24:55000 (254 hosts)",
    // "10.0.0.7:55000".
    std::string Destination(TextLookup lookup = {}) const;
    // One line: "<destination>: 254 sent", "<destination>: not sent: <reason>", or
    // "<destination>: 250 sent, 4 not sent (first 10.0.0.7: <reason>)".
    std::string Summary(TextLookup lookup = {}) const;
};

// The summaries of `report`, one line each.
std::string ProbeReportText(const std::vector<ProbeDestinationReport>& report,
                            TextLookup lookup = {});

}  // namespace tunewise
