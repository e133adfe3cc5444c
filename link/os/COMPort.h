// One serial port of the workstation: exclusive open, raw 8N1 at a given speed, synchronous
// writes from the caller's thread (a stop request ends one at once), and a reader thread that
// blocks until bytes arrive and moves them into a BufferQueue. When the line goes away under
// the reader (an adapter pulled: a hang-up or an I/O error) the reader ends and the port
// reports itself closed from then on. On Linux the port is a termios device; on Windows a
// communications device opened for overlapped I/O.
#pragma once

#ifndef _WIN32
#include <termios.h>
#endif

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "link/LinkHost.h"
#include "link/codec/BufferQueue.h"
#include "link/os/StopSignal.h"

namespace tunewise {

#ifndef _WIN32
// The termios code of a line speed; nothing for a speed a port cannot be set to.
std::optional<speed_t> TermiosSpeed(std::uint32_t speed);
#endif

class COMPort {
  public:
    COMPort();
    virtual ~COMPort();
    COMPort(const COMPort&) = delete;
    COMPort& operator=(const COMPort&) = delete;

    // The owner receives `message` (WM_SERIAL_DATA) after each received burst.
    void SetOwner(LinkHost* owner, LinkMessage message);
    void SetQueue(BufferQueue* queue);

    // name: a port name ("ttyUSB0", opened as /dev/ttyUSB0; "COM5", opened as \\.\COM5) or
    // a device path. 1 opened, 0 failed.
    int OpenPort(const std::string& name, std::uint32_t speed);
    void ClosePort();
    // Open, and the line has not gone away since.
    bool IsOpen() const;
    // The reader found the line gone (hung up, I/O error) and ended; cleared by the next open.
    bool LineLost() const { return lineLost_.load(); }
    // Drops pending output, then writes and waits until the line has had time to send it;
    // returns the count written (0 when closed). Waits on the port and on `stop` together, so
    // a stop request ends a write that the line does not drain (flow control held) at once.
    std::size_t WritePort(std::span<const std::uint8_t> bytes, const StopSignal* stop = nullptr);
    int SetBaudRate(std::uint32_t speed);
    int StartReader();
    int StopReader();

    // Why the last OpenPort failed (the system's words), for a second line under the message.
    const std::string& LastError() const { return lastError_; }
    // The last OpenPort failed because no port of that name exists.
    bool LastOpenFoundNoPort() const { return portMissing_; }

    // What the reader has done since the port opened, for diagnostics and tests.
    struct ReaderStats {
        std::uint64_t reads = 0;          // read calls that returned bytes
        std::uint64_t largestRead = 0;    // most bytes one read returned
        std::uint64_t droppedBlocks = 0;  // blocks the queue had no room for
        std::uint64_t hangups = 0;        // times the line was found gone (0 or 1)
    };
    ReaderStats Stats() const;

  private:
    void ReaderThread();
    // Reads everything waiting; true when bytes came. `failed`: a read failed (the device
    // behind the port has gone).
    bool Drain(bool& failed);
    // One block the reader has read: counted, and put into the queue when it has room for
    // all of it (more than its size free), else dropped whole.
    void TakeBlock(std::span<const std::uint8_t> block);
    bool ApplyLineSettings(std::uint32_t speed);

#ifdef _WIN32
    // The port, its overlapped-I/O records and events, and its device control block.
    struct Device;
    std::unique_ptr<Device> device_;
    // Waits for the next port event or the reader's stop; the system's error number.
    unsigned long WaitForEvent();
#else
    // False when `stop` ended the wait.
    bool WaitUntilSent(std::size_t count, std::chrono::steady_clock::time_point deadline,
                       const StopSignal* stop);

    int fd_ = -1;
    int wakeFd_ = -1;  // eventfd that wakes the reader for stop
    termios lineSettings_{};
#endif
    std::thread reader_;
    std::atomic<bool> running_{false};
    std::atomic<bool> lineLost_{false};
    std::uint32_t speed_ = 0;
    LinkHost* owner_ = nullptr;
    LinkMessage message_ = WM_SERIAL_DATA;
    BufferQueue* queue_ = nullptr;
    std::string lastError_;
    bool portMissing_ = false;

    std::atomic<std::uint64_t> reads_{0};
    std::atomic<std::uint64_t> largestRead_{0};
    std::atomic<std::uint64_t> droppedBlocks_{0};
    std::atomic<std::uint64_t> hangups_{0};
};

}  // namespace tunewise
