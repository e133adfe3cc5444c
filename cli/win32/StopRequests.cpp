#include "cli/StopRequests.h"

#include <windows.h>

#include <algorithm>

namespace tunewise::cli {

bool WaitEither(const StopSignal& a, const StopSignal& b,
                std::chrono::steady_clock::duration left) {
    const HANDLE events[2] = {a.Event(), b.Event()};
    if (events[0] == nullptr || events[1] == nullptr) {
        // Without an event on either side, the flags are looked at every millisecond.
        ::Sleep(1);
        return true;
    }
    // Rounded up, so that a wait never returns before its time has passed.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const DWORD wait = static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
    return ::WaitForMultipleObjects(2, events, FALSE, wait) != WAIT_FAILED;
}

}  // namespace tunewise::cli
