// Ctrl-C, and the requests to end that the system sends a program (SIGTERM; SIGHUP when its
// terminal goes away; Ctrl-Break on Windows), while a long operation runs: instead of ending
// the program where it stands, each asks the operation to stop, so that it ends as it does
// after Ctrl-C (a save under way finishes, the table and the report are written).
#pragma once

#include <atomic>
#include <chrono>

#include "link/os/StopSignal.h"

namespace tunewise::cli {

class StopRequests {
  public:
    // Catches the signals from here on; a request made before is forgotten.
    StopRequests();
    // The handlers there were before.
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // Set by the first request, for code that looks at a flag.
    const std::atomic<bool>& Flag() const;
    // Made by the first request, for waits that must end at once when it comes.
    const StopSignal& Signal() const;
    bool Requested() const { return Flag().load(); }

    // Waits until a request comes, `other` is made (e.g. by the end of the operation) or the
    // time has passed; true when a request came or `other` was made.
    bool WaitFor(const StopSignal& other, std::chrono::microseconds timeout) const;
};

// One wait of the system's until either signal is made or `left` has passed (a millisecond at
// most where a signal has no descriptor or event to wait on); false when the system's wait
// failed. WaitFor looks at the flags around it.
bool WaitEither(const StopSignal& a, const StopSignal& b, std::chrono::steady_clock::duration left);

}  // namespace tunewise::cli
