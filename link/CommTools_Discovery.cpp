#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <string_view>

#include "link/CommTools.h"
#include "link/os/ProbeTargets.h"

namespace tunewise {

namespace {

constexpr std::string_view kProbeText = "Quorvel Device";  // followed by a zero byte

std::string AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

DiscoveryStartResult CommTools::StartDiscovery(LinkHost& owner) {
    ReportTranscriptFailure(owner);
    transcript_.Note("begin discovery start");
    discoveryOwner = &owner;
    probeError.clear();
    DiscoveryReceiver::DatagramTap tap;
    if (transcript_.Active()) {
        // Runs on the receiver's thread, which the receiver joins before the transcript goes.
        tap = [this](const sockaddr_in& from, std::span<const std::uint8_t> bytes,
                     std::size_t length) {
            if (length == DiscoveryReceiver::kAnswerSize) {
                transcript_.Dump("discovery answer from " + AddressText(from), bytes);
                return;
            }
            transcript_.Dump("discovery datagram from " + AddressText(from) + " of " +
                                 std::to_string(length) + " bytes, not an answer (dropped)" +
                                 (length > bytes.size() ? "; its start" : ""),
                             bytes);
        };
    }
    if (discovery.Start(owner, std::move(tap)) != 0) {
        probeError = discovery.Error();
        transcript_.Note("discovery not started: " + probeError);
        return Ended("discovery start", DiscoveryStartResult::Failed);
    }
    return Ended("discovery start", DiscoveryStartResult::Started);
}

ProbeResult CommTools::SendProbe() {
    std::memcpy(probeBuf.data() + 2, kProbeText.data(), kProbeText.size());
    probeBuf[2 + kProbeText.size()] = 0;
    if (!discovery.Running()) {
        probeError = discovery.Error().empty() ? "discovery is not running" : discovery.Error();
        transcript_.Note("discovery probe not sent: " + probeError);
        return ProbeResult::NotRunning;
    }
    std::string error;
    const auto targets =
        ProbeTargets::List(options_.discoveryAddresses, options_.discoveryPort, error);
    if (!targets) {
        probeError = error;
        transcript_.Note("discovery probe not sent: " + probeError);
        return ProbeResult::BadAddress;
    }
    int sent = 0;
    std::string failures;
    for (const sockaddr_in& to : *targets) {
        const int result = discovery.SendTo(probeBuf, to);
        if (result == 0) {
            ++sent;
            transcript_.Note("discovery probe sent to " + AddressText(to) + ", " +
                             std::to_string(probeBuf.size()) + " bytes");
            continue;
        }
        const std::string failure =
            "probe to " + AddressText(to) + " not sent: " + std::strerror(result);
        transcript_.Note("discovery " + failure);
        if (!failures.empty())
            failures += "; ";
        failures += failure;
    }
    probeError = sent > 0 ? std::string() : failures;
    return sent > 0 ? ProbeResult::Sent : ProbeResult::NotSent;
}

void CommTools::StopDiscovery() {
    const bool wasRunning = discovery.Running();
    discovery.Stop();
    if (wasRunning)
        transcript_.Note("discovery stopped");
}

}  // namespace tunewise
