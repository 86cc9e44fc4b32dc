// The hand-over between the render thread, which never waits, and the threads that change what
// it renders.
#include "graph/ZELRenderGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace test_zel_render_gate_tests
{
/** A render on a thread of its own that stays inside until it is let go. */
struct HeldRender
{
    explicit HeldRender (ZELRenderGate& g) : gate (g)
    {
        thread = std::thread ([this]
                              {
            entered = gate.enter();
            inside = true;

            while (! letGo)
                std::this_thread::yield();

            if (entered)
                gate.leave(); });

        while (! inside)
            std::this_thread::yield();
    }

    ~HeldRender()
    {
        letGo = true;
        thread.join();
    }

    ZELRenderGate& gate;
    std::atomic<bool> entered { false }, inside { false }, letGo { false };
    std::thread thread;
};

TEST (RenderGate, AClosedGateTurnsRendersAwayUntilItIsOpenedAsOftenAsClosed)
{
    ZELRenderGate gate;
    ASSERT_TRUE (gate.enter());
    gate.leave();

    gate.close();
    gate.close();
    EXPECT_FALSE (gate.enter());

    gate.open();
    EXPECT_FALSE (gate.enter()) << "closes nest";

    gate.open();
    EXPECT_TRUE (gate.enter());
    gate.leave();
}

// The other threads wait for the render in progress, never the render for them.
TEST (RenderGate, ClosingAndWaitingReturnOnlyAfterTheRenderInProgressLeft)
{
    for (bool closing : { true, false })
    {
        ZELRenderGate gate;
        std::atomic<bool> returned { false };
        std::thread other;

        {
            HeldRender render (gate);
            ASSERT_TRUE (render.entered);

            other = std::thread ([&]
                                 {
                if (closing)
                    gate.close();
                else
                    gate.waitForRenderInProgress();

                returned = true; });

            // However long the render takes, the other thread is still waiting.
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            EXPECT_FALSE (returned) << (closing ? "close" : "wait");
        }

        other.join();
        EXPECT_TRUE (returned);
        EXPECT_EQ (gate.isClosed(), closing);
    }
}

TEST (RenderGate, ARenderThatClosesItsOwnGateDoesNotWaitForItself)
{
    ZELRenderGate gate;
    ASSERT_TRUE (gate.enter());

    // A node preparing itself inside its own block closes its gate on the render thread.
    gate.close();
    gate.waitForRenderInProgress();
    gate.open();
    gate.leave();

    EXPECT_FALSE (gate.isClosed());
}
} // namespace test_zel_render_gate_tests
