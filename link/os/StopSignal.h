// A stop request that a blocking call can wait on together with a port or socket, so that the
// wait returns at once when the request is made, whichever thread makes it. On Linux an
// eventfd that stays readable while the request stands (for poll()); on Windows a
// manual-reset event that stays signalled while it stands (for WaitForMultipleObjects).
#pragma once

#include <atomic>
#include <chrono>

#ifdef _WIN32
#include <memory>
#else
#include "platform/UniqueFd.h"
#endif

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
#ifdef _WIN32
    // The event's HANDLE, signalled while the request stands; null when no event could be
    // made (then waits fall back to short sleeps that look at IsSet).
    void* Event() const {
        return event_.get();
    }
#else
    // Readable while the request stands; -1 when no eventfd could be made (then waits
    // fall back to short sleeps that look at IsSet).
    int Fd() const {
        return fd_.Get();
    }
#endif

    // Waits until the request is made or the time has passed; true when it was made.
    bool WaitFor(std::chrono::microseconds timeout) const;

  private:
    // One wait of at most `left` on the eventfd or event, or, without one, a short sleep
    // after which the caller looks at the flag again. False when the wait itself failed.
    bool WaitOnce(std::chrono::steady_clock::duration left) const;

#ifdef _WIN32
    // Closes the event; the header stays free of <windows.h>, which must follow <winsock2.h>
    // in the files that use sockets.
    struct CloseEvent {
        void operator()(void* event) const;
    };
    std::unique_ptr<void, CloseEvent> event_;
#else
    UniqueFd fd_;
#endif
    std::atomic<bool> set_{false};
};

}  // namespace tunewise
