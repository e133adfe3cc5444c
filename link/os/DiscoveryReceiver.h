// The discovery socket and the thread that receives the answers to its probes. The thread
// sleeps until a datagram arrives or Stop() wakes it (poll() on Linux, an event wait on
// Windows), drains every waiting datagram each time and posts one WM_DEVICE_FOUND per answer
// of exactly 132 bytes.
#pragma once

#include "link/os/SocketAddress.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "link/LinkHost.h"
#include "link/codec/DiscoveryAnswer.h"
#include "link/os/UniqueSocket.h"
#ifdef _WIN32
#include "platform/UniqueHandle.h"
#else
#include "platform/UniqueFd.h"
#endif

namespace tunewise {

class DiscoveryReceiver {
  public:
    static constexpr std::size_t kAnswerSize = DISCOVERY_ANSWER_SIZE;
    // Room for a burst of several thousand answers while the thread catches up.
    static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

    DiscoveryReceiver() = default;
    ~DiscoveryReceiver() { Stop(); }
    DiscoveryReceiver(const DiscoveryReceiver&) = delete;
    DiscoveryReceiver& operator=(const DiscoveryReceiver&) = delete;

    // Sees every datagram the thread takes, on that thread, before it is judged: the sender,
    // the bytes taken (at most kAnswerSize) and the datagram's whole length.
    using DatagramTap = std::function<void(
        const sockaddr_in& from, std::span<const std::uint8_t> bytes, std::size_t length)>;

    // Opens the socket (broadcast allowed, any local port) and starts the thread.
    // 0, or -1 with Error() saying why.
    int Start(LinkHost& owner, DatagramTap tap = {});
    // Wakes the thread, joins it and closes the socket. Nothing is posted afterwards.
    void Stop();
    bool Running() const { return running_.load(); }

    // Sends one datagram from the discovery socket without waiting; 0 or the system's error
    // number of the failure (QueueFull() tells the one for a full send queue).
    int SendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& to) const;
    // A SendTo error that means only that the send queue is full (EAGAIN, WSAEWOULDBLOCK):
    // worth waiting with WaitWritable and sending again.
    static bool QueueFull(int error);
    // Waits until the send queue has room again or the deadline passes; true when it has room.
    bool WaitWritable(std::chrono::steady_clock::time_point deadline) const;
    const std::string& Error() const { return error_; }
    // The thread's id as the system knows it (0 before it has started).
    int ThreadId() const { return threadId_.load(); }

  private:
    // Makes the socket and the thread's wake-up; false, with error_ set and nothing kept,
    // when the system refuses.
    bool OpenSocket();
    // Wakes the thread's wait, so that it returns.
    void WakeThread();
    void CloseSocket();
    void Run(LinkHost& owner);
    // Takes every waiting datagram, each into `room`.
    void Drain(LinkHost& owner, std::span<std::uint8_t> room);
    // One datagram taken (at most kAnswerSize of its `length` bytes): shown to the tap, and
    // posted when it is an answer.
    void Judge(LinkHost& owner, const sockaddr_in& from, std::span<const std::uint8_t> taken,
               std::size_t length);

    UniqueSocket socket_;
#ifdef _WIN32
    UniqueHandle readable_;  // signalled by the socket when datagrams wait
    UniqueHandle wake_;      // signalled by Stop()
#else
    UniqueFd wake_;
#endif
    DatagramTap tap_;  // set before the thread starts
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> threadId_{0};
    std::string error_;
};

}  // namespace tunewise
