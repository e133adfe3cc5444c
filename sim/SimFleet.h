// Many simulated devices at once, each its own device: its own state file, its TCP session on
// its own loopback address (127.0.0.1, .2, ... unless told otherwise), its own discovery
// answer (one responder answers for all, each answer from its device's address), and a reboot
// after each save during which it neither accepts a connection nor answers a probe. A device
// whose saved `ip` is a loopback address comes back there. Tests start a fleet in process.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/ProductDataStruct.h"
#include "sim/SimDevice.h"
#include "sim/SimDiscovery.h"
#include "sim/SimTcpSession.h"

namespace tunewise::sim {

class SimFleet {
  public:
    struct Options {
        int devices = 1;
        // Device k (from 1) keeps its state in `stateFile` (k = 1) or `stateFile`.k; empty:
        // no files, the state lives in memory only.
        std::string stateFile;
        // Device k listens at `firstAddress` with k-1 added to its last octet.
        Ipv4 firstAddress{127, 0, 0, 1};
        std::uint16_t tcpPort = 0;  // the same port at every address; 0: a free one
        int rebootMs = 3000;        // how long a device is away after a save (-1: not at all)
        int discoveryPort = -1;     // -1: no discovery answers; 0: a free port
    };

    explicit SimFleet(Options options);
    ~SimFleet();
    SimFleet(const SimFleet&) = delete;
    SimFleet& operator=(const SimFleet&) = delete;

    // Starts every device; an empty text, or what failed.
    std::string Start();
    void Stop();

    int Size() const { return static_cast<int>(devices_.size()); }
    SimDevice& Device(int index) { return *devices_[static_cast<std::size_t>(index)]->device; }
    SimTcpSession& Session(int index) {
        return *devices_[static_cast<std::size_t>(index)]->session;
    }
    // Where device `index` (from 0) listens now.
    std::string Address(int index) const;
    std::uint16_t TcpPort() const { return tcpPort_; }
    std::uint16_t DiscoveryPort() const;

    // The state a new device `index` starts with when it has no state file yet: the default
    // device with its own MAC, serial number, description and `ip` (its listening address).
    static ProductInfoBlock FirstProductInfo(int index);
    static ConfigImage FirstImage(int index, const Ipv4& address);

  private:
    struct Member {
        std::unique_ptr<SimDevice> device;
        std::unique_ptr<SimTcpSession> session;
    };
    void UpdateAnswers();

    Options options_;
    std::vector<std::unique_ptr<Member>> devices_;
    std::uint16_t tcpPort_ = 0;
    std::mutex answersMutex_;  // one update of the answers at a time
    std::unique_ptr<SimDiscovery> discovery_;
};

}  // namespace tunewise::sim
