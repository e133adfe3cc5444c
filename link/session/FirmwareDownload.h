// Firmware download into the device's boot loader over the serial session's port: wait for
// its ready signal (two zero bytes), then send the image block by block; each block is
// answered with a two-byte word. The download runs on a worker thread of its caller; a stop
// request may come from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "link/LinkResult.h"
#include "link/os/StopSignal.h"
#include "link/session/SerialSession.h"
#include "link/session/SessionContext.h"

namespace tunewise {

class FirmwareDownload {
  public:
    // The image index that names the file LoadFile read.
    static constexpr int kFileImage = 256;

    // `rxActivity` is set whenever a block goes out.
    FirmwareDownload(SessionContext& context, SerialSession& serial,
                     std::atomic<std::uint8_t>& rxActivity);
    FirmwareDownload(const FirmwareDownload&) = delete;
    FirmwareDownload& operator=(const FirmwareDownload&) = delete;

    FirmwareResult Run(int imageIndex);
    FirmwareFileResult LoadFile(const std::string& path, std::string& error);
    std::uint32_t FileLength() const { return static_cast<std::uint32_t>(file_.size()); }
    void Stop();
    // Stops a running download and waits (a few seconds at most) for it to return.
    void StopAndWait();
    std::uint32_t BlocksSent() const { return blocksSent_.load(); }
    std::uint32_t BlocksTotal() const { return blocksTotal_.load(); }

  private:
    bool BeginRun();
    void EndRun();
    void WaitPass(std::uint64_t seen, int queued, std::chrono::steady_clock::time_point giveUp);
    FirmwareResult RunImage(std::span<const std::uint8_t> image);
    // The boot loader's two-byte answer; anything behind it is dropped.
    std::uint16_t TakeBootLoaderWord();

    SessionContext& context_;
    SerialSession& serial_;
    std::atomic<std::uint8_t>& rxActivity_;
    std::vector<std::uint8_t> file_;
    // mutex_ orders a stop request against the start and the end of a download; stop_ is set
    // only while a download runs.
    std::mutex mutex_;
    std::condition_variable idle_;
    bool busy_ = false;  // guarded by mutex_
    StopSignal stop_;
    std::atomic<std::uint32_t> blocksSent_{0};
    std::atomic<std::uint32_t> blocksTotal_{0};
};

}  // namespace tunewise
