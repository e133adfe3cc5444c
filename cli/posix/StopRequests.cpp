/*
 * Waits for either stop signal on POSIX with one ppoll on both eventfds, or, when either lacks
 * one, a ppoll on no descriptors of at most a millisecond.
 */
#include "cli/StopRequests.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace tunewise::cli {

bool WaitEither(const StopSignal& a, const StopSignal& b,
                std::chrono::steady_clock::duration left) {
    // Without an eventfd on either side, the flags are looked at every millisecond.
    const bool both = a.Fd() >= 0 && b.Fd() >= 0;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        both ? left
                             : std::min<std::chrono::steady_clock::duration>(
                                   left, std::chrono::milliseconds(1)))
                        .count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    pollfd in[2] = {{a.Fd(), POLLIN, 0}, {b.Fd(), POLLIN, 0}};
    // EINTR (a signal during the wait) counts as a completed wait, so WaitFor looks at the flags
    // again.
    return ::ppoll(in, both ? 2 : 0, &wait, nullptr) >= 0 || errno == EINTR;
}

}  // namespace tunewise::cli
