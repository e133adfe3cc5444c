#include "cli/StopRequests.h"

#include <windows.h>

#include <algorithm>

namespace tunewise::cli {

bool StopRequests::WaitFor(const StopSignal& other, std::chrono::microseconds timeout) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (Requested() || other.IsSet())
            return true;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const HANDLE events[2] = {Signal().Event(), other.Event()};
        if (events[0] == nullptr || events[1] == nullptr) {
            // Without an event on either side, the flags are looked at every millisecond.
            ::Sleep(1);
            continue;
        }
        // Rounded up, so that a wait never returns before its time has passed.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        const DWORD wait = static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
        if (::WaitForMultipleObjects(2, events, FALSE, wait) == WAIT_FAILED)
            return Requested() || other.IsSet();
    }
}

}  // namespace tunewise::cli
