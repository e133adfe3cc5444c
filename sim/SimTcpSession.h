// The device's side of the TCP configuration session, served against a SimDevice: a
// greeting, the password prompt after "sfmvjwm\n", the password check against the image's
// telnetpw, product information and configuration replies (an 18-byte lead-in before the
// first frame), and the acknowledged save, after which the device "reboots": it closes the
// connection and, when a reboot pause is set, stops listening for that long and comes back at
// its saved `ip` when that is a loopback address (else where it was). Faults are switched on by the
// Faults given at construction. One connection is served at a time; the thread always ends and is
// joined.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"
#include "sim/SimDevice.h"

namespace tunewise::sim {

class SimTcpSession {
  public:
    struct Faults {
        std::size_t greetingLength = 40;        // 25 or fewer: too short for the tool
        bool noPrompt = false;                  // say nothing after "sfmvjwm\n"
        bool resetAtPrompt = false;             // reset the connection instead of the prompt
        std::optional<std::string> promptText;  // instead of "\r\nPassword: "
        bool wrongPassword = false;             // refuse every password
        bool silentAfterPassword = false;       // answer the password with nothing
        std::optional<std::string> acceptText;  // instead of "\r\nS00\r\n"
        std::optional<std::string> refuseText;  // instead of "\r\nERR\r\n"
        bool splitFirstFrame = false;           // the first reply comes in two segments:
        std::size_t splitAt = 140;              // ... this many bytes, a pause, then the rest
        int configFrames = 0;                   // frames of a configuration reply (0: as needed)
        int badCrcAtFrame = -1;                 // configuration frame k carries a wrong CRC
        bool badProductCrc = false;             // the product information frame does
        int silentAtFrame = -1;                 // configuration frame k never comes
        bool silentProduct = false;             // the product information frame never comes
        int closeAtFrame = -1;                  // the connection ends instead of frame k
        bool closeOnProduct = false;            // ... instead of the product information
        int refuseSaveAtFrame = -1;             // answer frame k of a save with refuseByte
        std::uint8_t refuseByte = 'E';
        std::uint8_t ackByte = 'O';  // acknowledgement during a save
        bool silentOnSave = false;   // never acknowledge "save\n"
    };

    explicit SimTcpSession(SimDevice& device);
    SimTcpSession(SimDevice& device, Faults faults);
    ~SimTcpSession();
    SimTcpSession(const SimTcpSession&) = delete;
    SimTcpSession& operator=(const SimTcpSession&) = delete;

    // After each save, nothing listens for `milliseconds` (set before Start). -1, the
    // default: the session goes on listening at once, where it was.
    void SetRebootPause(int milliseconds) { rebootMs_ = milliseconds; }
    // Called from the session's thread when a reboot begins (false) and when the device
    // listens again (true). Set before Start.
    void SetRebootObserver(std::function<void(bool up)> observer) {
        observer_ = std::move(observer);
    }

    // Listens on address:port (port 0 picks a free one, see Port()); 0 or -1.
    int Start(const std::string& address, std::uint16_t port);
    void Stop();
    std::uint16_t Port() const { return port_; }
    // Where the session listens (or will listen after a reboot).
    std::string Address() const;
    bool Rebooting() const { return rebooting_.load(); }

    // True once the device has answered everything the tool sent and has waited for more,
    // with nothing arriving, for at least `quiet` milliseconds (time for loopback delivery):
    // the tool's waits then cannot bring anything, and tests may skip them.
    bool AwaitingTool(int quiet = 50) const;
    // Everything the tool sent on the connections so far.
    std::string Received() const;
    int Connections() const;
    // Waits until `count` connections have ended (or the deadline passes).
    bool WaitForClosedConnections(int count, int milliseconds) const;

  private:
    void Run();
    // The reboot after a save: false when the session is to end (stopped, or no address).
    bool Reboot();
    int Listen(const std::string& address);  // binds listener_ at address:port_; 0 or -1
    void Serve(int fd);
    bool SendAll(int fd, std::string_view bytes);
    // Next byte from the tool; nothing when the connection or the session ends.
    std::optional<std::uint8_t> ReadByte(int fd);
    std::optional<std::string> ReadLine(int fd);
    bool SendReply(int fd, const std::vector<std::string>& frames, bool productInfo);
    bool ReceiveSave(int fd);
    void GoSilent(int fd);  // reads and drops until the connection ends

    SimDevice& device_;
    Faults faults_;
    UniqueFd listener_;
    UniqueFd wake_;
    std::uint16_t port_ = 0;
    std::string address_;  // guarded by mutex_
    int rebootMs_ = -1;
    std::function<void(bool)> observer_;
    std::atomic<bool> rebooting_{false};
    bool saved_ = false;  // the last connection ended with a save (session thread only)
    std::thread thread_;
    std::atomic<bool> awaiting_{false};
    std::atomic<long long> awaitingSince_{0};  // steady clock, milliseconds
    std::atomic<int> connectionFd_{-1};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string received_;
    int connections_ = 0;
    int closed_ = 0;
};

}  // namespace tunewise::sim
