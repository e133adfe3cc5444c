// Ethernet discovery: starting the receiver, sending probes, stopping.
#include "link/session/DiscoverySession.h"

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "link/os/ProbeTargets.h"
#include "link/os/SocketAddress.h"
#include "platform/SystemError.h"

namespace tunewise {

namespace {

// The probe is this text written from offset 2 of the answer-sized buffer, then a zero byte; the
// bytes before and after it stay zero from probe_'s initialiser.
constexpr std::string_view kProbeText = "Quorvel Device";  // followed by a zero byte
// The longest a probe waits, in all, for room in a full send queue (a range of many hosts on a
// slow interface); sends that still find it full count as failed.
constexpr std::chrono::seconds kSendQueueWait{2};

// Dotted gives the bare address used in failure reports; AddressText also adds the port, for the
// transcript.
std::string Dotted(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

std::string AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

DiscoveryStartResult DiscoverySession::Start(LinkHost& owner) {
    context_.ReportTranscriptFailure(owner);
    context_.transcript.Note("begin discovery start");
    probeError_.clear();
    probeReport_.clear();
    DiscoveryReceiver::DatagramTap tap;
    // Without an active transcript the tap stays empty, and no datagram is formatted at all.
    if (context_.transcript.Active()) {
        // Runs on the receiver's thread, which the receiver joins before the transcript goes.
        tap = [this](const sockaddr_in& from, std::span<const std::uint8_t> bytes,
                     std::size_t length) {
            // Only a datagram of exactly the answer size counts as an answer. When length exceeds
            // bytes.size(), only its first bytes were kept, so the dump is marked as its start.
            if (length == DiscoveryReceiver::kAnswerSize) {
                context_.transcript.Dump("discovery answer from " + AddressText(from), bytes);
                return;
            }
            context_.transcript.Dump("discovery datagram from " + AddressText(from) + " of " +
                                         std::to_string(length) +
                                         " bytes, not an answer (dropped)" +
                                         (length > bytes.size() ? "; its start" : ""),
                                     bytes);
        };
    }
    // A non-zero result is a failure, and the receiver's own error text becomes ProbeError.
    if (receiver_.Start(owner, std::move(tap)) != 0) {
        probeError_ = receiver_.Error();
        context_.transcript.Note("discovery not started: " + probeError_);
        return context_.Ended("discovery start", DiscoveryStartResult::Failed);
    }
    return context_.Ended("discovery start", DiscoveryStartResult::Started);
}

ProbeResult DiscoverySession::SendProbe() {
    std::memcpy(probe_.data() + 2, kProbeText.data(), kProbeText.size());
    probe_[2 + kProbeText.size()] = 0;
    probeReport_.clear();
    // A receiver that stopped on an error reports that error; one never started gets the generic
    // text.
    if (!receiver_.Running()) {
        probeError_ = receiver_.Error().empty() ? "discovery is not running" : receiver_.Error();
        context_.transcript.Note("discovery probe not sent: " + probeError_);
        return ProbeResult::NotRunning;
    }
    std::string error;
    const auto targets = ProbeTargets::List(context_.options.discoveryAddresses,
                                            context_.options.discoveryPort, error);
    if (!targets) {
        probeError_ = error;
        context_.transcript.Note("discovery probe not sent: " + probeError_);
        return ProbeResult::BadAddress;
    }
    // One deadline covers every target and host, so a range of thousands of hosts waits at most 2
    // s in all instead of 2 s per host.
    const auto queueDeadline = std::chrono::steady_clock::now() + kSendQueueWait;
    bool anySent = false;
    for (const ProbeTarget& target : *targets) {
        ProbeDestinationReport entry = target.Report();
        const std::uint32_t hosts = target.addresses.Count();
        for (std::uint32_t i = 0; i < hosts; ++i) {
            const sockaddr_in to = target.At(i);
            int result = receiver_.SendTo(probe_, to);
            // The same host is retried only while the queue is full and WaitWritable reports room
            // before the shared deadline.
            while (DiscoveryReceiver::QueueFull(result) && receiver_.WaitWritable(queueDeadline))
                result = receiver_.SendTo(probe_, to);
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
        // A single host reached on any target is enough for the whole probe to count as Sent.
        anySent = anySent || entry.sent > 0;
        context_.transcript.Note("discovery probe of " + std::to_string(probe_.size()) +
                                 " bytes: " + entry.Summary());
        probeReport_.push_back(std::move(entry));
    }
    probeError_.clear();
    // probeError_ stays empty once any probe went. Otherwise it joins every destination's summary
    // with "; ", so two targets give "first; second".
    if (!anySent) {
        for (const ProbeDestinationReport& entry : probeReport_)
            probeError_ += (probeError_.empty() ? "" : "; ") + entry.Summary();
    }
    return anySent ? ProbeResult::Sent : ProbeResult::NotSent;
}

void DiscoverySession::Stop() {
    // Running is read before Stop, so "discovery stopped" is noted only when a receiver was
    // actually running; stopping an idle session writes nothing.
    const bool wasRunning = receiver_.Running();
    receiver_.Stop();
    if (wasRunning)
        context_.transcript.Note("discovery stopped");
}

}  // namespace tunewise
