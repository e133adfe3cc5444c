/*
 * Keeps a stop flag paired with an eventfd so waiters can sleep until Set() or a timeout; without
 * the eventfd, waits fall back to short sleeps.
 */
#include "link/os/StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace tunewise {

namespace {
using Clock = std::chrono::steady_clock;
// Without an eventfd a wait looks at the flag this often.
constexpr auto kFallbackSlice = std::chrono::milliseconds(1);
}  // namespace

StopSignal::StopSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopSignal::Set() {
    set_.store(true);
    // Adding 1 to the eventfd counter makes it readable and wakes a ppoll in WaitOnce.
    if (fd_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(fd_.Get(), &one, sizeof one);
    }
}

void StopSignal::Clear() {
    set_.store(false);
    if (fd_) {
        std::uint64_t count = 0;
        // One read returns the whole counter and resets it to zero.
        [[maybe_unused]] const ssize_t n = read(fd_.Get(), &count, sizeof count);
    }
}

bool StopSignal::WaitOnce(Clock::duration left) const {
    if (!fd_) {
        // Example: 300 us left rounds up to 1 ms, never 0, so callers never spin.
        const auto slice = std::min<Clock::duration>(left, kFallbackSlice);
        pollfd none{-1, 0, 0};
        poll(&none, 0,
             static_cast<int>(std::max<long long>(
                 1, std::chrono::ceil<std::chrono::milliseconds>(slice).count())));
        return true;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    pollfd in{fd_.Get(), POLLIN, 0};
    // A timeout and a wake-up both return true; false only on a failure other than EINTR.
    return ppoll(&in, 1, &wait, nullptr) >= 0 || errno == EINTR;
}

}  // namespace tunewise
