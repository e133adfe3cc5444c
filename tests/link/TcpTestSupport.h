// A host for tests of the TCP configuration session against the simulated device.
#pragma once

#include "sim/RecordingHost.h"
#include "sim/SimTcpSession.h"

namespace tunewise::test {

// Pauses for real only while the device may still be about to send something; once it has
// answered everything and waits for the tool, the tool's waits are only counted.
class DeviceAwareHost : public sim::RecordingHost {
  public:
    const sim::SimTcpSession* device = nullptr;
    void Pause(int milliseconds) override {
        SetRealPauses(device == nullptr || !device->AwaitingTool());
        RecordingHost::Pause(milliseconds);
    }
};

}  // namespace tunewise::test
