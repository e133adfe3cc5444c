#include <arpa/inet.h>

#include <cstring>
#include <string_view>

#include "link/CommTools.h"
#include "link/os/ProbeTargets.h"

namespace tunewise {

namespace {
constexpr std::string_view kProbeText = "Quorvel Device";  // followed by a zero byte
}

DiscoveryStartResult CommTools::StartDiscovery(LinkHost& owner) {
    discoveryOwner = &owner;
    probeError.clear();
    if (discovery.Start(owner) != 0) {
        probeError = discovery.Error();
        return DiscoveryStartResult::Failed;
    }
    return DiscoveryStartResult::Started;
}

ProbeResult CommTools::SendProbe() {
    std::memcpy(probeBuf.data() + 2, kProbeText.data(), kProbeText.size());
    probeBuf[2 + kProbeText.size()] = 0;
    if (!discovery.Running()) {
        probeError = discovery.Error().empty() ? "discovery is not running" : discovery.Error();
        return ProbeResult::NotRunning;
    }
    std::string error;
    const auto targets =
        ProbeTargets::List(options_.discoveryAddresses, options_.discoveryPort, error);
    if (!targets) {
        probeError = error;
        return ProbeResult::BadAddress;
    }
    int sent = 0;
    std::string failures;
    for (const sockaddr_in& to : *targets) {
        const int result = discovery.SendTo(probeBuf, to);
        if (result == 0) {
            ++sent;
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &to.sin_addr, text, sizeof text);
        if (!failures.empty())
            failures += "; ";
        failures += std::string("probe to ") + text + ":" + std::to_string(ntohs(to.sin_port)) +
                    " not sent: " + std::strerror(result);
    }
    probeError = sent > 0 ? std::string() : failures;
    return sent > 0 ? ProbeResult::Sent : ProbeResult::NotSent;
}

void CommTools::StopDiscovery() {
    discovery.Stop();
}

}  // namespace tunewise
