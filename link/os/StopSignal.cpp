#include "link/os/StopSignal.h"

// The wait's loop, the same on every system; the wait on the eventfd or event itself is in
// linux/ and win32/.
namespace tunewise {

bool StopSignal::WaitFor(std::chrono::microseconds timeout) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (IsSet())
            return true;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        if (!WaitOnce(left))
            return IsSet();
    }
}

}  // namespace tunewise
