/*
 * Finds settings in a record that would leave a device unreachable once it saves them. Both public
 * CutOffRisks overloads only decide which of the address, mask and Telnet settings count as given,
 * then call Risks, which checks the values `after` holds. The address and mask checks run only
 * when `after` has DHCP off.
 */
#include "app/CutOffCheck.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/ValueText.h"

namespace tunewise {

namespace {

std::uint32_t Word(const Ipv4& address) {
    return static_cast<std::uint32_t>(address[0]) << 24 |
           static_cast<std::uint32_t>(address[1]) << 16 |
           static_cast<std::uint32_t>(address[2]) << 8 | address[3];
}

// A mask is ones, then zeros, with at least one one.
bool IsMask(std::uint32_t mask) {
    return mask != 0 && std::has_single_bit(~mask + 1u);
}

std::vector<CutOffRisk> Risks(const ProductDataStruct& after, bool addressGiven, bool maskGiven,
                              bool telnetGiven, bool overEthernet) {
    std::vector<CutOffRisk> risks;
    // A device that takes its address by DHCP does not use these.
    if (after.GetDhcp() == 0) {
        const std::uint32_t ip = Word(after.GetIp());
        const std::uint32_t mask = Word(after.GetSubmask());
        const std::string ipText = DottedText(after.GetIp());
        if (addressGiven) {
            if (ip == 0)
                risks.push_back({CutOffKind::NoAddress, "ip", ipText});
            else if (ip == 0xFFFFFFFFu ||
                     (IsMask(mask) && mask != 0xFFFFFFFFu && (ip & ~mask) == ~mask))
                risks.push_back({CutOffKind::BroadcastAddress, "ip", ipText});
            else if ((ip >> 28) == 0xE)
                risks.push_back({CutOffKind::MulticastAddress, "ip", ipText});
        }
        if (maskGiven && !IsMask(mask))
            risks.push_back({CutOffKind::NotAMask, "submask", DottedText(after.GetSubmask())});
    }
    // Telnet off matters only when the record goes over Ethernet, the link it would close.
    if (telnetGiven && overEthernet && after.GetTelnet() == 0)
        risks.push_back({CutOffKind::TelnetOff, "telnet", "0"});
    return risks;
}

}  // namespace

std::vector<CutOffRisk> CutOffRisks(const ProductDataStruct& before, const ProductDataStruct& after,
                                    bool overEthernet) {
    // Turning DHCP off makes the device use its stored address and mask, so both count as given
    // even when their values are unchanged.
    const bool dhcpOff = before.GetDhcp() != 0 && after.GetDhcp() == 0;
    return Risks(after, dhcpOff || before.GetIp() != after.GetIp(),
                 dhcpOff || before.GetSubmask() != after.GetSubmask(),
                 before.GetTelnet() != after.GetTelnet(), overEthernet);
}

std::vector<CutOffRisk> CutOffRisks(const ProductDataStruct& after, std::span<const FieldRef> given,
                                    bool overEthernet) {
    // Matched by key alone, so a ref at any index of the field counts.
    const auto named = [&](std::string_view key) {
        return std::any_of(given.begin(), given.end(),
                           [&](const FieldRef& ref) { return ref.field->key == key; });
    };
    return Risks(after, named("ip"), named("submask"), named("telnet"), overEthernet);
}

}  // namespace tunewise
