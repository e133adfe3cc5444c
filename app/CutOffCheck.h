// Settings that would leave a device out of reach once it has saved them and rebooted: an
// address nobody can reach it at, a subnet mask that is no mask, or Ethernet sessions turned
// off while this tool talks to it over Ethernet. The front ends ask the operator (the window)
// or want --force (the command line) before they send such a record; texts::CutOffMessage
// words each risk.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/ConfigField.h"
#include "model/ProductDataStruct.h"

namespace tunewise {

enum class CutOffKind {
    NoAddress,         // ip 0.0.0.0
    BroadcastAddress,  // ip 255.255.255.255, or the broadcast address of its own subnet
    MulticastAddress,  // ip 224.0.0.0-239.255.255.255
    NotAMask,          // submask with a one after a zero, or 0.0.0.0
    TelnetOff,         // telnet 0, sent over Ethernet
};

struct CutOffRisk {
    CutOffKind kind;
    std::string key;    // the field: "ip", "submask", "telnet"
    std::string value;  // as people write it: "0.0.0.0", "0"
};

// The risks of saving `after` to a device that holds `before`: only settings that change (a
// device already holding one is reached some other way); with DHCP turned off, the address
// and mask it then uses count as changed. `overEthernet`: the record goes over Ethernet.
std::vector<CutOffRisk> CutOffRisks(const ProductDataStruct& before, const ProductDataStruct& after,
                                    bool overEthernet);

// The same when the device's own values are not known yet: `given` names the fields a file or
// the operator gives values for; `after` holds those values (an address or mask counts only
// where it is given itself).
std::vector<CutOffRisk> CutOffRisks(const ProductDataStruct& after, std::span<const FieldRef> given,
                                    bool overEthernet);

}  // namespace tunewise
