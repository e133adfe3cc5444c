// Where a discovery probe goes: the entries the options name (addresses and CIDR ranges, see
// link/codec/DiscoveryAddress.h), or else the limited broadcast plus the directed broadcast
// address of every interface that is up and has one (a workstation on several networks
// otherwise reaches only one of them).
#pragma once

#include "link/os/SocketAddress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/ProbeReport.h"
#include "link/codec/DiscoveryAddress.h"

namespace tunewise {

// One destination entry: one address, or each host of a range.
struct ProbeTarget {
    enum class Kind {
        Named,               // an entry of the options
        LimitedBroadcast,    // the default limited broadcast
        InterfaceBroadcast,  // the default directed broadcast of one interface
    };
    Kind kind = Kind::Named;
    DiscoveryAddress addresses;
    std::uint16_t port = 0;
    std::string interfaceName;  // InterfaceBroadcast: whose broadcast address it is

    // Its report before anything is sent: what it is, for the label the report gives it.
    ProbeDestinationReport Report() const;
    // How a report names it (ProbeDestinationReport::Destination), as written.
    std::string Text() const { return Report().Destination(); }
    // The socket address of host `index` (0 to addresses.Count() - 1).
    sockaddr_in At(std::uint32_t index) const;
};

// A directed broadcast address and the interface it belongs to.
struct InterfaceBroadcast {
    std::string interfaceName;
    in_addr address{};  // network order
};

class ProbeTargets {
  public:
    // Nothing (with `error` naming the entry and the reason) when an entry is refused.
    static std::optional<std::vector<ProbeTarget>> List(const std::vector<std::string>& addresses,
                                                        std::uint16_t port, std::string& error);
    // The directed broadcast addresses of the interfaces that are up (loopback aside), each
    // address once (with the first interface that has it).
    static std::vector<InterfaceBroadcast> InterfaceBroadcasts();
};

}  // namespace tunewise
