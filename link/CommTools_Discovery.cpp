/*
 * Runs Ethernet discovery for CommTools. StartDiscovery starts the receiver and, while a
 * transcript is active, hands it a tap that logs every datagram. SendProbe sends a fixed text to
 * every host of every target that the configured addresses name. Each target gets one report that
 * counts sends and failures and keeps its first failure. All sends that find the queue full share
 * one wait deadline, and SendProbe refuses while the receiver is not running.
 */
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "link/CommTools.h"
#include "link/os/ProbeTargets.h"
#include "link/os/SocketAddress.h"
#include "link/os/SystemError.h"

namespace tunewise {

namespace {

constexpr std::string_view kProbeText = "Quorvel Device";  // followed by a zero byte
// The longest a probe waits, in all, for room in a full send queue (a range of many hosts on a
// slow interface); sends that still find it full count as failed.
constexpr std::chrono::seconds kSendQueueWait{2};

std::string Dotted(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

// The port is turned from network order with ntohs before it is appended after a colon.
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
    // Cleared so that the results of an earlier search do not show after a new start.
    probeError.clear();
    probeReport_.clear();
    DiscoveryReceiver::DatagramTap tap;
    if (transcript_.Active()) {
        // Runs on the receiver's thread, which the receiver joins before the transcript goes.
        tap = [this](const sockaddr_in& from, std::span<const std::uint8_t> bytes,
                     std::size_t length) {
            // Only a datagram of exactly the answer size is logged as an answer. Any other length
            // is logged as dropped, and when the reported length exceeds the bytes passed, the log
            // notes that only its start was kept.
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
    // On failure, the receiver's own error becomes probeError, which a later SendProbe also reuses
    // as its reason.
    if (discovery.Start(owner, std::move(tap)) != 0) {
        probeError = discovery.Error();
        transcript_.Note("discovery not started: " + probeError);
        return Ended("discovery start", DiscoveryStartResult::Failed);
    }
    return Ended("discovery start", DiscoveryStartResult::Started);
}

ProbeResult CommTools::SendProbe() {
    // The text goes in from offset 2, with a zero byte after it; the first two bytes of probeBuf
    // are not written here.
    std::memcpy(probeBuf.data() + 2, kProbeText.data(), kProbeText.size());
    probeBuf[2 + kProbeText.size()] = 0;
    probeReport_.clear();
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
    // One deadline covers the whole probe: if the first target waits 1.5 s for room, the later
    // targets have only 0.5 s left.
    const auto queueDeadline = std::chrono::steady_clock::now() + kSendQueueWait;
    bool anySent = false;
    for (const ProbeTarget& target : *targets) {
        ProbeDestinationReport entry;
        entry.destination = target.Text();
        entry.interfaceName = target.interfaceName;
        const std::uint32_t hosts = target.addresses.Count();
        for (std::uint32_t i = 0; i < hosts; ++i) {
            const sockaddr_in to = target.At(i);
            int result = discovery.SendTo(probeBuf, to);
            // A send is retried only while the queue is full and the socket becomes writable
            // before the deadline; after that the last result stands as a failure.
            while (DiscoveryReceiver::QueueFull(result) && discovery.WaitWritable(queueDeadline))
                result = discovery.SendTo(probeBuf, to);
            if (result == 0) {
                ++entry.sent;
                continue;
            }
            // Only the first failure is kept: a range of thousands of hosts failing alike
            // would otherwise make a text nobody reads.
            if (entry.failed++ == 0) {
                entry.firstFailedAddress = Dotted(to);
                entry.firstFailure = SystemErrorText(result);
            }
        }
        // The probe counts as sent when any datagram to any target went out.
        anySent = anySent || entry.sent > 0;
        transcript_.Note("discovery probe of " + std::to_string(probeBuf.size()) +
                         " bytes: " + entry.Summary());
        probeReport_.push_back(std::move(entry));
    }
    // Cleared on every full pass, so it holds text only when nothing went out; two failed targets
    // then give their two summaries joined by "; ".
    probeError.clear();
    if (!anySent) {
        for (const ProbeDestinationReport& entry : probeReport_)
            probeError += (probeError.empty() ? "" : "; ") + entry.Summary();
    }
    return anySent ? ProbeResult::Sent : ProbeResult::NotSent;
}

void CommTools::StopDiscovery() {
    // The stop is noted only when the receiver was running, so a repeated stop adds nothing to the
    // transcript.
    const bool wasRunning = discovery.Running();
    discovery.Stop();
    if (wasRunning)
        transcript_.Note("discovery stopped");
}

}  // namespace tunewise
