// One serial port of the workstation on POSIX termios: exclusive open, raw 8N1 at a given
// speed, synchronous writes from the caller's thread, and a reader thread that blocks until
// bytes arrive and moves them into a BufferQueue.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <thread>

#include "link/BufferQueue.h"
#include "link/LinkHost.h"

namespace tunewise {

class COMPort {
  public:
    COMPort();
    virtual ~COMPort();
    COMPort(const COMPort&) = delete;
    COMPort& operator=(const COMPort&) = delete;

    // The owner receives `message` (WM_SERIAL_DATA) after each received burst.
    void SetOwner(LinkHost* owner, LinkMessage message);
    void SetQueue(BufferQueue* queue);

    // name: a port name ("ttyUSB0", opened as /dev/ttyUSB0) or a device path. 1 opened, 0 failed.
    int OpenPort(const std::string& name, std::uint32_t speed);
    void ClosePort();
    bool IsOpen() const;
    // Drops pending output, then writes; returns the count written (0 when closed).
    std::size_t WritePort(std::span<const std::uint8_t> bytes);
    int SetBaudRate(std::uint32_t speed);
    int StartReader();
    int StopReader();

    // Why the last OpenPort failed (the system's words), for a second line under the message.
    const std::string& LastError() const { return lastError_; }

  private:
    std::string lastError_;
};

}  // namespace tunewise
