// Whether this process sits in a private network namespace: loopback ("lo") is the only
// network interface present, as inside `unshare -n`. A test that sends to anything but a
// loopback address (the limited broadcast, an interface's broadcast, a routable address) runs
// only there, so that nothing it sends can leave on a real interface; elsewhere it skips.
#pragma once

#include <net/if.h>

#include <memory>
#include <string_view>

namespace tunewise {

inline bool InPrivateNetwork() {
    // The struct shares its name with the function that lists the interfaces.
    using Entry = struct if_nameindex;
    const std::unique_ptr<Entry[], decltype(&if_freenameindex)> list(if_nameindex(),
                                                                     if_freenameindex);
    if (!list)
        return false;
    bool loopback = false;
    for (const Entry* entry = list.get(); entry->if_index != 0; ++entry) {
        if (std::string_view(entry->if_name) != "lo")
            return false;
        loopback = true;
    }
    return loopback;
}

// The reason a test gives when it skips outside a private network namespace.
inline constexpr std::string_view kNeedsPrivateNetwork =
    "sends beyond loopback: runs only in a private network namespace where lo is the only "
    "interface (unshare -n)";

}  // namespace tunewise
