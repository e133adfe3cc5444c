// Where a discovery probe goes: the addresses the options name, or else the limited broadcast
// plus the directed broadcast address of every interface that is up and has one (a
// workstation on several networks otherwise reaches only one of them).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tunewise {

class ProbeTargets {
  public:
    // Nothing (with `error` set) when a named address is not an IPv4 address.
    static std::optional<std::vector<sockaddr_in>> List(const std::vector<std::string>& addresses,
                                                        std::uint16_t port, std::string& error);
    // The directed broadcast addresses of the interfaces that are up (network order).
    static std::vector<in_addr> InterfaceBroadcasts();
};

}  // namespace tunewise
