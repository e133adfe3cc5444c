// A stop request that a blocking call can wait on: an eventfd that stays readable while the
// request stands, so that poll() on it together with a port or socket returns at once when
// the request is made, whichever thread makes it.
#pragma once

#include <atomic>
#include <chrono>

#include "link/os/UniqueFd.h"

namespace tunewise {

class StopSignal {
  public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Makes the request; it stands until Clear.
    void Set();
    void Clear();
    bool IsSet() const { return set_.load(); }
    // Readable while the request stands; -1 when no eventfd could be made (then waits
    // fall back to short sleeps that look at IsSet).
    int Fd() const { return fd_.Get(); }

    // Waits until the request is made or the time has passed; true when it was made.
    bool WaitFor(std::chrono::microseconds timeout) const;

  private:
    UniqueFd fd_;
    std::atomic<bool> set_{false};
};

}  // namespace tunewise
