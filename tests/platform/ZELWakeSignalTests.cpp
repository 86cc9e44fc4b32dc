// The lock-free wake-up a real-time thread gives a worker: no signal is lost, signals coalesce,
// a sleeping thread wakes.
#include "platform/ZELWakeSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST (WakeSignal, ASignalBeforeTheWaitEndsIt)
{
    ZELWakeSignal wake;
    wake.signal();
    EXPECT_TRUE (wake.wait (0));
    EXPECT_FALSE (wake.wait (0)) << "taken by the first wait";
}

TEST (WakeSignal, SignalsBeforeAWaitEndOnlyThatWait)
{
    // The audio thread signals for every block a window is ready in; the worker takes them all
    // with one wake-up.
    ZELWakeSignal wake;

    for (int i = 0; i < 5; ++i)
        wake.signal();

    EXPECT_TRUE (wake.wait (0));
    EXPECT_FALSE (wake.wait (10));
}

TEST (WakeSignal, WakesAThreadThatSleeps)
{
    ZELWakeSignal wake;
    std::atomic<bool> started { false }, woken { false };

    const auto sleeper = [&]
    {
        started = true;
        woken = wake.wait (60000);
    };

    std::thread worker (sleeper);

    while (! started)
        std::this_thread::yield();

    wake.signal();
    worker.join();
    EXPECT_TRUE (woken.load());
}
} // namespace
