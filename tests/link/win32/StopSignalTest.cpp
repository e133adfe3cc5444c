// The Windows stop request: a flag and a manual-reset event that agree, so that a wait on
// the event together with a port or socket ends as soon as the request is made.
#include "link/os/StopSignal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <future>

namespace tunewise {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool Signalled(const StopSignal& stop) {
    return ::WaitForSingleObject(static_cast<HANDLE>(stop.Event()), 0) == WAIT_OBJECT_0;
}

TEST(StopSignal, EventIsSignalledExactlyWhileTheRequestStands) {
    StopSignal stop;
    ASSERT_NE(stop.Event(), nullptr);
    EXPECT_FALSE(stop.IsSet());
    EXPECT_FALSE(Signalled(stop));

    stop.Set();
    EXPECT_TRUE(stop.IsSet());
    // Manual reset: every look, and every waiter, sees the request until it is cleared.
    EXPECT_TRUE(Signalled(stop));
    EXPECT_TRUE(Signalled(stop));
    EXPECT_TRUE(stop.WaitFor(0us));
    EXPECT_TRUE(stop.WaitFor(10s));

    stop.Clear();
    EXPECT_FALSE(stop.IsSet());
    EXPECT_FALSE(Signalled(stop));
    stop.Set();
    EXPECT_TRUE(Signalled(stop));
}

TEST(StopSignal, WaitEndsAtItsDeadlineWithoutARequest) {
    StopSignal stop;
    EXPECT_FALSE(stop.WaitFor(0us));
    for (const auto timeout : {1ms, 30ms}) {
        const auto start = Clock::now();
        EXPECT_FALSE(stop.WaitFor(timeout));
        EXPECT_GE(Clock::now() - start, timeout);
    }
}

TEST(StopSignal, RequestFromAnotherThreadEndsAWaitAndAnEventWait) {
    StopSignal stop;
    auto waiter = std::async(std::launch::async, [&] { return stop.WaitFor(60s); });
    auto eventWaiter = std::async(std::launch::async, [&] {
        return ::WaitForSingleObject(static_cast<HANDLE>(stop.Event()), 60'000);
    });
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    stop.Set();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
    ASSERT_EQ(eventWaiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(eventWaiter.get(), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace tunewise
