#include "cli/StopRequests.h"

#include <cerrno>
#include <csignal>

namespace tunewise::cli {

namespace {

// What the handler touches: a lock-free flag and the stop signal, whose Set is a store and,
// on Linux, one write to its eventfd (both safe in a signal handler).
std::atomic<bool>& RequestFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}
StopSignal& RequestSignal() {
    static StopSignal signal;
    return signal;
}
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopRequest(int) {
    const int savedErrno = errno;
    RequestFlag().store(true);
    RequestSignal().Set();
    errno = savedErrno;
}

constexpr int kCaught[] = {
    SIGINT,
    SIGTERM,
#ifdef _WIN32
    SIGBREAK,
#else
    SIGHUP,
#endif
};

using Handler = void (*)(int);
Handler previous[std::size(kCaught)] = {};

}  // namespace

StopRequests::StopRequests() {
    RequestSignal().Clear();
    RequestFlag().store(false);
    for (std::size_t k = 0; k < std::size(kCaught); ++k) {
        previous[k] = std::signal(kCaught[k], OnStopRequest);
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        if (previous[k] == SIG_IGN)
            std::signal(kCaught[k], SIG_IGN);
    }
}

StopRequests::~StopRequests() {
    for (std::size_t k = 0; k < std::size(kCaught); ++k)
        std::signal(kCaught[k], previous[k] == SIG_ERR ? SIG_DFL : previous[k]);
}

const std::atomic<bool>& StopRequests::Flag() const {
    return RequestFlag();
}

const StopSignal& StopRequests::Signal() const {
    return RequestSignal();
}

bool StopRequests::WaitFor(const StopSignal& other, std::chrono::microseconds timeout) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (Requested() || other.IsSet())
            return true;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        if (!WaitEither(Signal(), other, left))
            return Requested() || other.IsSet();
    }
}

}  // namespace tunewise::cli
