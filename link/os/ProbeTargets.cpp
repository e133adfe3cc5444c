/*
 * Builds discovery probe destinations and their report entries. Entries named in the options
 * replace the defaults entirely; only when none are given does List use the limited broadcast plus
 * each interface's directed broadcast. Addresses are kept in host order and converted to network
 * order only when At makes a socket address.
 */
#include "link/os/ProbeTargets.h"

#include "model/ToolSettings.h"

namespace tunewise {

namespace {

ProbeTarget Single(ProbeTarget::Kind kind, in_addr address, std::uint16_t port,
                   std::string interfaceName = {}) {
    ProbeTarget target;
    target.kind = kind;
    // A single address is kept as a one-host range, with first equal to last, in host order.
    target.addresses.first = target.addresses.last = ntohl(address.s_addr);
    target.port = port;
    target.interfaceName = std::move(interfaceName);
    return target;
}

}  // namespace

ProbeDestinationReport ProbeTarget::Report() const {
    ProbeDestinationReport report;
    // The label is the address text, then ':' and the port; hosts is how many addresses the range
    // covers.
    report.address = addresses.Text() + ':' + std::to_string(port);
    report.hosts = addresses.Count();
    report.interfaceName = interfaceName;
    switch (kind) {
        case Kind::LimitedBroadcast:
            report.kind = ProbeDestinationKind::LimitedBroadcast;
            break;
        case Kind::InterfaceBroadcast:
            report.kind = ProbeDestinationKind::InterfaceBroadcast;
            break;
        case Kind::Named:
            // An options entry is reported as a range or as a single address, going by its range
            // flag.
            report.kind =
                addresses.range ? ProbeDestinationKind::Range : ProbeDestinationKind::Address;
            break;
    }
    return report;
}

sockaddr_in ProbeTarget::At(std::uint32_t index) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Adding in host order lets index step through consecutive addresses; htonl then restores
    // network order.
    to.sin_addr.s_addr = htonl(addresses.first + index);
    return to;
}

std::optional<std::vector<ProbeTarget>> ProbeTargets::List(
    const std::vector<std::string>& addresses, std::uint16_t port, std::string& error) {
    std::vector<ProbeTarget> targets;
    for (const std::string& address : addresses) {
        // One refused entry fails the whole list, and the parser fills in `error`. Entries
        // accepted before it are discarded.
        const auto named = ParseDiscoveryAddress(address, error);
        if (!named)
            return std::nullopt;
        ProbeTarget target;
        target.addresses = *named;
        target.port = port;
        targets.push_back(std::move(target));
    }
    // Only an empty address list falls through to the defaults below.
    if (!targets.empty())
        return targets;
    in_addr limited{};
    inet_pton(AF_INET, std::string(settings::kDiscoveryAddress).c_str(), &limited);
    targets.push_back(Single(ProbeTarget::Kind::LimitedBroadcast, limited, port));
    for (const InterfaceBroadcast& broadcast : InterfaceBroadcasts()) {
        // Skips an interface broadcast equal to the limited broadcast, so that address is not
        // probed twice.
        if (broadcast.address.s_addr != limited.s_addr)
            targets.push_back(Single(ProbeTarget::Kind::InterfaceBroadcast, broadcast.address, port,
                                     broadcast.interfaceName));
    }
    return targets;
}

}  // namespace tunewise
