// A press of the user's told from the one that opened the window: pointer buttons pressed and let
// go on the X server (XTest), away from the component's window, as a window manager's frame is.
#include <gtest/gtest.h>

#include "windowing/ZELHeldButtonWatch.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace test_zel_held_button_watch_tests
{
using namespace orveltest;

/** A component in a window of the display, away from the pointer, which rests at the screen's
    top-left corner. */
struct WindowRig
{
    WindowRig()
    {
        warpPointer (2, 2);
        component.setBounds (60, 60, 200, 120);
    }

    ~WindowRig()
    {
        setPointerButtonDown (1, false);
        component.removeFromDesktop();
    }

    void show()
    {
        component.addToDesktop (0);
        component.setVisible (true);
        watch.windowShown();
    }

    juce::Component component;
    std::uint32_t now = 1000;
    ZELHeldButtonWatch watch { component, [this]
                               { return now; } };
};

TEST (HeldButtonWatch, OnlyAPressAfterTheWindowShowedIsTheUsers)
{
    ORVEL_REQUIRE_DISPLAY();

    enum class Event
    {
        press,
        release,
        show,
        elapse, // just under the grace after a release
        elapseBeyondGrace,
        awaitReleaseSeen // the watch's own poll finds the opening press let go
    };

    struct Look
    {
        Event event;
        std::optional<bool> userPressing; // what isUserPressing answers after the event; none: not asked
    };

    const struct
    {
        const char* what;
        std::vector<Look> looks;
    } cases[] = {
        { "no press", { { Event::show, false } } },
        { "a window manager's drag",
          { { Event::show, false }, { Event::press, true }, { Event::release, true }, { Event::elapse, true }, { Event::elapseBeyondGrace, false } } },
        { "the double click that opened the window",
          { { Event::press, {} }, { Event::show, false }, { Event::elapse, false }, { Event::release, false } } },
        { "a drag after the opening press was let go, seen by the watch's own look",
          { { Event::press, {} }, { Event::show, false }, { Event::release, {} }, { Event::awaitReleaseSeen, {} }, { Event::press, true } } },
        { "a drag after the opening press was seen let go at a resize",
          { { Event::press, {} }, { Event::show, false }, { Event::release, false }, { Event::press, true } } },
        { "shown again while a drag's button is held",
          { { Event::show, false }, { Event::press, true }, { Event::show, false }, { Event::release, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WindowRig rig;
        int index = 0;

        for (const auto& look : c.looks)
        {
            SCOPED_TRACE (++index);

            switch (look.event)
            {
                case Event::press: setPointerButtonDown (1, true); break;
                case Event::release: setPointerButtonDown (1, false); break;
                case Event::show: rig.show(); break;
                case Event::elapse: rig.now += ZELHeldButtonWatch::releaseGraceMs - 1; break;
                case Event::elapseBeyondGrace: rig.now += ZELHeldButtonWatch::releaseGraceMs; break;
                case Event::awaitReleaseSeen:
                    EXPECT_TRUE (pumpMessagesUntil ([&]
                                                    { return ! rig.watch.isOpeningPressHeld(); }));
                    break;
            }

            if (look.userPressing.has_value())
            {
                EXPECT_EQ (rig.watch.isUserPressing(), *look.userPressing);
            }
        }
    }
}

TEST (HeldButtonWatch, AComponentWithoutAWindowHoldsNoPress)
{
    ORVEL_REQUIRE_DISPLAY();

    WindowRig rig;
    setPointerButtonDown (1, true);
    EXPECT_FALSE (rig.watch.isUserPressing());
    rig.watch.windowShown();
    EXPECT_FALSE (rig.watch.isOpeningPressHeld()) << "no window: the press is nobody's";
}
} // namespace test_zel_held_button_watch_tests
