// Ethernet discovery: the receiver thread that takes the devices' answers, and the probes
// sent to the destinations the options name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/LinkResult.h"
#include "link/ProbeReport.h"
#include "link/os/DiscoveryReceiver.h"
#include "link/session/SessionContext.h"

namespace tunewise {

class DiscoverySession {
  public:
    explicit DiscoverySession(SessionContext& context) : context_(context) {}
    DiscoverySession(const DiscoverySession&) = delete;
    DiscoverySession& operator=(const DiscoverySession&) = delete;

    DiscoveryStartResult Start(LinkHost& owner);
    ProbeResult SendProbe();
    void Stop();
    const std::string& ProbeError() const { return probeError_; }
    const std::vector<ProbeDestinationReport>& ProbeReport() const { return probeReport_; }
    bool Running() const { return receiver_.Running(); }
    int ThreadId() const { return receiver_.ThreadId(); }

  private:
    SessionContext& context_;
    std::array<std::uint8_t, DiscoveryReceiver::kAnswerSize> probe_{};
    std::string probeError_;
    std::vector<ProbeDestinationReport> probeReport_;
    // The receiver's thread uses only its own socket, the owner and the transcript; the
    // receiver's destructor stops and joins it.
    DiscoveryReceiver receiver_;
};

}  // namespace tunewise
