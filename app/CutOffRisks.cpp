/*
 * Lists, as finished sentences, the settings of one record that would leave a device unreachable:
 * its address, its subnet mask and, over Ethernet, Telnet off. Each check looks at the record as
 * it is, with no regard to DHCP or to earlier values.
 */
#include "app/CutOffRisks.h"

#include <cstdint>

namespace tunewise {

namespace {

std::uint32_t Value(const Ipv4& address) {
    return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
           (std::uint32_t{address[2]} << 8) | address[3];
}

std::string Dotted(const Ipv4& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

}  // namespace

std::vector<std::string> CutOffRisks(const ProductDataStruct& record, bool overEthernet) {
    std::vector<std::string> risks;
    const Ipv4 ip = record.GetIp();
    const std::uint32_t address = Value(ip);
    if (address == 0)
        risks.push_back("ip 0.0.0.0: the device would have no address to be reached at");
    else if (address == 0xFFFFFFFFu)
        risks.push_back("ip " + Dotted(ip) +
                        ": a broadcast address; the device would answer at no address of its own");
    else if (ip[0] >= 224 && ip[0] <= 239)
        risks.push_back("ip " + Dotted(ip) +
                        ": a multicast address; the device would answer at no address of its own");
    const std::uint32_t mask = Value(record.GetSubmask());
    if ((~mask & (~mask + 1)) != 0)
        risks.push_back("submask " + Dotted(record.GetSubmask()) +
                        ": not a subnet mask; the device would not know its own network");
    if (overEthernet && record.GetTelnet() == 0)
        risks.push_back(
            "telnet 0: the device would refuse every later configuration session over Ethernet");
    return risks;
}

}  // namespace tunewise
