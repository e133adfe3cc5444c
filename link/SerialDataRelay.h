// Stands between the serial reader and the host that owns the serial link: every post goes on
// to the host unchanged, and each WM_SERIAL_DATA also wakes a thread that waits for received
// bytes (the firmware download), so that it need not sleep a fixed time between looks.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "link/LinkHost.h"

namespace tunewise {

class SerialDataRelay : public LinkHost {
  public:
    void SetTarget(LinkHost* target) { target_.store(target); }

    void Post(LinkMessage message, LinkPayload payload = {}) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskPassword() override;
    void Pause(int milliseconds) override;
    TextLookup Lookup() const override;

    // A count that moves on with every received burst and every Wake.
    std::uint64_t Generation() const;
    // Waits until the count differs from `seen` or the time has passed; true when it moved.
    bool WaitFor(std::uint64_t seen, std::chrono::microseconds timeout) const;
    // Wakes the waiters without a burst (a stop request).
    void Wake();

  private:
    std::atomic<LinkHost*> target_{nullptr};  // set from the owner's thread, read by the reader
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t generation_ = 0;
};

}  // namespace tunewise
