#include "link/os/StopSignal.h"

#include <windows.h>

#include <algorithm>

namespace tunewise {

namespace {
using Clock = std::chrono::steady_clock;
// Without an event a wait looks at the flag this often.
constexpr DWORD kFallbackSliceMs = 1;
}  // namespace

void StopSignal::CloseEvent::operator()(void* event) const {
    ::CloseHandle(event);
}

// Manual reset: the event stays signalled for every waiter until Clear.
StopSignal::StopSignal() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void StopSignal::Set() {
    set_.store(true);
    if (event_)
        ::SetEvent(event_.get());
}

void StopSignal::Clear() {
    set_.store(false);
    if (event_)
        ::ResetEvent(event_.get());
}

bool StopSignal::WaitOnce(Clock::duration left) const {
    if (!event_) {
        ::Sleep(kFallbackSliceMs);
        return true;
    }
    // Rounded up, so that a wait never returns before its time has passed.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const DWORD wait = static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
    return ::WaitForSingleObject(event_.get(), wait) != WAIT_FAILED;
}

}  // namespace tunewise
