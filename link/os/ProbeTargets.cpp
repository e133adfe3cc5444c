#include "link/os/ProbeTargets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <memory>

#include "model/ToolSettings.h"

namespace tunewise {

namespace {

sockaddr_in Destination(in_addr address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = address;
    return to;
}

}  // namespace

std::vector<in_addr> ProbeTargets::InterfaceBroadcasts() {
    std::vector<in_addr> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, freeifaddrs);
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_BROADCAST) == 0)
            continue;
        if (entry->ifa_broadaddr == nullptr)
            continue;
        const in_addr address =
            reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr;
        if (address.s_addr == INADDR_ANY)
            continue;
        const bool known = std::any_of(found.begin(), found.end(), [&](const in_addr& a) {
            return a.s_addr == address.s_addr;
        });
        if (!known)
            found.push_back(address);
    }
    return found;
}

std::optional<std::vector<sockaddr_in>> ProbeTargets::List(
    const std::vector<std::string>& addresses, std::uint16_t port, std::string& error) {
    std::vector<sockaddr_in> targets;
    for (const std::string& address : addresses) {
        in_addr named{};
        if (inet_pton(AF_INET, address.c_str(), &named) != 1) {
            error = "not an IPv4 address: " + address;
            return std::nullopt;
        }
        targets.push_back(Destination(named, port));
    }
    if (!targets.empty())
        return targets;
    in_addr limited{};
    inet_pton(AF_INET, std::string(settings::kDiscoveryAddress).c_str(), &limited);
    targets.push_back(Destination(limited, port));
    for (const in_addr& broadcast : InterfaceBroadcasts()) {
        if (broadcast.s_addr != limited.s_addr)
            targets.push_back(Destination(broadcast, port));
    }
    return targets;
}

}  // namespace tunewise
