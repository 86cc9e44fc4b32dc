// Input stranded in Xlib's queue: an event the server has sent, read off the socket by a call
// that waited for an answer, so the socket gives no sign of it. Runs under the test display.
// GoogleTest comes before Xlib's macros (None, Bool) can reach its headers.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELXEventQueueWatch.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

namespace
{
struct StrandRig
{
    StrandRig()
    {
        window.setSize (40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
        orveltest::pumpMessages (100);
    }

    ::Display* display() const { return juce::XWindowSystem::getInstance()->getDisplay(); }

    int queued() const
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display(), QueuedAlready);
    }

    /** Sends the window an event and waits for the server's answer to a sync, which reads the
        event into Xlib's queue as a pointer query or a picture read would. */
    void strandAnEvent()
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display();
        event.xclient.window = (::Window) window.getPeer()->getNativeHandle();
        event.xclient.format = 32;
        x->xSendEvent (display(), event.xclient.window, False, NoEventMask, &event);
        x->xSync (display(), False);
    }

    juce::Component window;
};

TEST (XEventQueueWatch, SeesStrandedInputAndHasItDelivered)
{
    ORVEL_REQUIRE_DISPLAY();
    StrandRig rig;
    ZELXEventQueueWatch watch (rig.window, 1000000);   // looks only when asked

    rig.strandAnEvent();
    ASSERT_GT (rig.queued(), 0);
    EXPECT_TRUE (watch.checkNow());

    // Another round trip may strand the wake-up itself, which is why the editor's watch keeps
    // looking: so does this loop.
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { watch.checkNow(); return rig.queued() == 0; }));
    EXPECT_FALSE (watch.checkNow());
}

TEST (XEventQueueWatch, ItsTimerDeliversStrandedInputWithNothingElseHappening)
{
    ORVEL_REQUIRE_DISPLAY();
    StrandRig rig;
    ZELXEventQueueWatch watch (rig.window, 20);

    rig.strandAnEvent();
    ASSERT_GT (rig.queued(), 0);
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return rig.queued() == 0; }));
}

TEST (XEventQueueWatch, WithoutAWindowItDoesNothing)
{
    juce::Component offscreen;
    ZELXEventQueueWatch watch (offscreen, 1000000);
    EXPECT_FALSE (watch.checkNow());
}
} // namespace
