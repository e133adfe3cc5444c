#include "cli/StopRequests.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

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
        // Without an eventfd on either side, the flags are looked at every millisecond.
        const bool both = Signal().Fd() >= 0 && other.Fd() >= 0;
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(
                both ? left : std::min<Clock::duration>(left, std::chrono::milliseconds(1)))
                .count();
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                            static_cast<long>(ns % 1'000'000'000)};
        pollfd in[2] = {{Signal().Fd(), POLLIN, 0}, {other.Fd(), POLLIN, 0}};
        if (::ppoll(in, both ? 2 : 0, &wait, nullptr) < 0 && errno != EINTR)
            return Requested() || other.IsSet();
    }
}

}  // namespace tunewise::cli
