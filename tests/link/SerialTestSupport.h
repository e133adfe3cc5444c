// A simulated device on a pseudo-terminal and a link manager connected to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/CommTools.h"
#include "sim/RecordingHost.h"
#include "sim/SimSerialPort.h"

namespace tunewise::test {

// Pauses for real, except the 1 ms passes of a transfer when told to skip them: a device
// that says nothing then runs into the pass limit at once.
class PassHost : public sim::RecordingHost {
  public:
    void Pause(int milliseconds) override {
        if (milliseconds == 1 && skipPasses)
            ++skippedPasses;
        else
            RecordingHost::Pause(milliseconds);
    }
    bool skipPasses = false;
    int skippedPasses = 0;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a,
                                           const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a tool sends for a whole successful connect to a device that answers the first sync.
inline std::vector<std::uint8_t> ConnectBytes() {
    std::vector<std::uint8_t> bytes{0xAA, 0xAA, 0xAA, 0xCC, 0xCC};
    return bytes + Bytes("productinfo\n") + Bytes("O") + Bytes("load\n") + Bytes("OOOOOOO");
}

struct SerialRig {
    explicit SerialRig(sim::SerialFaults faults = {},
                       ProductInfoBlock info = sim::SimDevice::DefaultProductInfo()) {
        device.SetProductInfo(info);
        simPort = std::make_unique<sim::SimSerialPort>(device, faults);
        EXPECT_TRUE(simPort->Start()) << simPort->Error();
        comm.InitSerial(host);
    }
    ~SerialRig() {
        comm.SerialDisconnect();
        simPort->Stop();
    }
    SerialConnectResult Connect() { return comm.SerialConnect(simPort->Path(), 9600); }

    sim::SimDevice device;
    std::unique_ptr<sim::SimSerialPort> simPort;
    PassHost host;
    ProductDataStruct record;
    CommTools comm{record};
};

}  // namespace tunewise::test
