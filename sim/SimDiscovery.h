// The devices' side of discovery: a UDP responder that answers each 132-byte probe with one
// answer per configured device identity. It listens on every local address at the given
// port (a socket bound to one address would not hear broadcasts) and sends each identity's
// answer from that identity's own address when one is given; or, when told, on one address
// only, so that it hears only the probes sent to that address, as a device on the network
// hears only its own unicast probes. The thread always ends and is joined.
#pragma once

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"

namespace tunewise::sim {

class SimDevice;

class SimDiscovery {
  public:
    using Block = std::array<std::uint8_t, 128>;

    struct Identity {
        std::array<std::uint8_t, 4> from{};  // source address of the answer; 0.0.0.0: the route's
        Block block{};
        std::size_t answerSize = 132;  // 131 or 133 for a device that answers wrongly
    };
    struct Options {
        std::uint16_t port = 0;  // 0 picks a free port, see Port()
        // The address it listens on; 0.0.0.0: every local address (broadcasts included).
        std::array<std::uint8_t, 4> address{};
        std::vector<Identity> devices;
        // When set, asked at each probe for the identities that answer it (a device whose
        // description changes while it runs); `devices` is then not used.
        std::function<std::vector<Identity>()> current;
        bool burst = true;  // all answers back to back; else 1 ms apart
    };

    // A device block: model name at offset 2, description at offset 18 (both zero-ended,
    // cut to their fields).
    static Block MakeBlock(const std::string& model, const std::string& description);
    // For Options::current: `device` answering with its model and description as they are at
    // the probe. The device must outlive the responder.
    static std::function<std::vector<Identity>()> Following(const SimDevice& device);

    explicit SimDiscovery(Options options);
    ~SimDiscovery();
    SimDiscovery(const SimDiscovery&) = delete;
    SimDiscovery& operator=(const SimDiscovery&) = delete;

    int Start();  // 0 or -1
    void Stop();
    std::uint16_t Port() const { return port_; }
    // The identities that answer from now on (a device of a fleet that reboots or moves).
    void SetDevices(std::vector<Identity> devices);
    int Probes() const;  // well-formed probes answered (counted once all answers are out)
    std::vector<std::uint8_t> LastDatagram() const;  // last datagram received, as it came

  private:
    void Run();
    void Answer(const sockaddr_in& to);

    Options options_;
    UniqueFd socket_;
    UniqueFd wake_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    int probes_ = 0;
    std::vector<std::uint8_t> last_;
};

}  // namespace tunewise::sim
