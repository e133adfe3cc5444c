#include "link/os/ProbeTargets.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <memory>

namespace tunewise {

// Lists the broadcast addresses of IPv4 interfaces that are up and broadcast-capable; a failed
// getifaddrs yields an empty list.
std::vector<InterfaceBroadcast> ProbeTargets::InterfaceBroadcasts() {
    std::vector<InterfaceBroadcast> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    // Frees the list on every return path.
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
        // A zero broadcast address is skipped as no usable target.
        if (address.s_addr == INADDR_ANY)
            continue;
        // The first interface seen with an address keeps it; later interfaces sharing that address
        // are dropped.
        const bool known = std::any_of(found.begin(), found.end(), [&](const auto& other) {
            return other.address.s_addr == address.s_addr;
        });
        if (!known)
            found.push_back({entry->ifa_name != nullptr ? entry->ifa_name : "", address});
    }
    return found;
}

}  // namespace tunewise
