// A paint's copies to the screen (JUCE's Linux window as the build compiles it,
// juce-patches/33-one-completion-per-paint.patch and 36-paint-sent-at-once.patch): a repaint of
// several areas is copied area by area through shared memory, the window waits for the X
// server's completion of the last copy alone, every area reaches the screen, and the copies go
// to the server with the paint, not at the next call into X.
// GoogleTest comes before Xlib's macros (None, Bool) can reach its headers.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <memory>

namespace test_linux_shm_completion
{
struct Filled : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }

    juce::Colour colour { 0xffc02020 };
    int paints = 0;
};

/** The colour the X server shows at a point of a window, read on a connection of its own. */
juce::uint32 shownPixel (unsigned long window, int x, int y)
{
    const std::unique_ptr<::Display, int (*) (::Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);

    if (display == nullptr)
        return 0;

    auto* image = XGetImage (display.get(), (::Window) window, x, y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return 0;

    const auto pixel = (juce::uint32) (XGetPixel (image, 0, 0) & 0xffffff);
    XDestroyImage (image);
    return pixel;
}

/** A window of the given width, shown, painted, and with nothing left to hear from the server. */
class SettledWindow
{
public:
    explicit SettledWindow (int width)
    {
        content.setOpaque (true);
        content.setSize (width, 40);
        window = std::make_unique<orveltest::TestWindow> (content, width, 40);
    }

    /** False (with a failure) when the window did not show or paint. */
    bool settle()
    {
        peer = window->getPeer();

        if (peer == nullptr)
        {
            ADD_FAILURE() << "no window";
            return false;
        }

        handle = (::Window) peer->getNativeHandle();

        if (! orveltest::pumpMessagesUntil ([this]
                                            { return content.paints > 0 && pending() == 0; },
                                            5000))
        {
            ADD_FAILURE() << "the window never painted";
            return false;
        }

        // Whatever the server has still to say of the window (its exposure after the map, which
        // asks for a repaint of all of it) is read, handled and painted before the tests' own.
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            XSync (x->getDisplay(), False);
        }

        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (XConnectionNumber (x->getDisplay()));
        peer->performAnyPendingRepaintsNow();
        return waitForCompletion();
    }

    int pending() const { return x->getNumPaintsPendingForWindow (handle); }
    bool waitForCompletion() const { return orveltest::pumpMessagesUntil ([this] { return pending() == 0; }); }

    Filled content;
    juce::ComponentPeer* peer = nullptr;
    ::Window handle = 0;

private:
    juce::XWindowSystem* x = juce::XWindowSystem::getInstance();
    std::unique_ptr<orveltest::TestWindow> window;
};

TEST (LinuxShmCompletion, APaintOfSeveralAreasWaitsForOneCompletionAndShowsThemAll)
{
    ORVEL_REQUIRE_DISPLAY();

    SettledWindow w (300);
    ASSERT_TRUE (w.settle());
    auto& content = w.content;

    // Three areas apart: JUCE keeps them as three rectangles and copies each on its own.
    const juce::Rectangle<int> areas[] { { 0, 0, 20, 40 }, { 140, 0, 20, 40 }, { 280, 0, 20, 40 } };
    const auto paints = content.paints;
    content.colour = juce::Colour (0xff20c040);

    for (const auto& area : areas)
        content.repaint (area);

    w.peer->performAnyPendingRepaintsNow();
    EXPECT_EQ (content.paints, paints + 1) << "the three areas are one paint";
    EXPECT_EQ (w.pending(), 1) << "its three copies wait for one completion";
    ASSERT_TRUE (w.waitForCompletion()) << "the last copy's completion arrives";

    struct Probe
    {
        int x;
        juce::uint32 rgb;
    };

    // The repainted areas show the new colour, the columns between them still the old one.
    for (const auto probe : { Probe { 10, 0x20c040 }, Probe { 150, 0x20c040 }, Probe { 290, 0x20c040 },
                              Probe { 80, 0xc02020 }, Probe { 220, 0xc02020 } })
        EXPECT_EQ (shownPixel (w.handle, probe.x, 20), probe.rgb) << "x " << probe.x;

    // A paint after the completion goes ahead: the window paints again.
    content.colour = juce::Colour (0xff2040c0);
    content.repaint (areas[1]);
    w.peer->performAnyPendingRepaintsNow();
    EXPECT_EQ (content.paints, paints + 2);
    ASSERT_TRUE (w.waitForCompletion());
    EXPECT_EQ (shownPixel (w.handle, 150, 20), 0x2040c0u);
}

// A host that drives the message loop itself (an LV2 UI's idle call, 30 times a second in jalv)
// looks at X only in its next call: a paint whose copies waited in Xlib's buffer reached the
// screen a call late, and its completion later still, so the window painted every other call.
TEST (LinuxShmCompletion, APaintReachesTheServerWithoutAnotherCallIntoX)
{
    ORVEL_REQUIRE_DISPLAY();

    SettledWindow w (120);
    ASSERT_TRUE (w.settle());
    auto& content = w.content;

    content.colour = juce::Colour (0xff2040c0);
    content.repaint();
    const auto paints = content.paints;
    w.peer->performAnyPendingRepaintsNow();
    ASSERT_EQ (content.paints, paints + 1);
    ASSERT_EQ (w.pending(), 1);

    // The server shows the new colour once it has the copy. It is asked on a connection of its
    // own: any call on the window's connection (even taking its lock) may send what Xlib holds.
    const auto shown = [&]
    {
        for (int waited = 0; waited < 3000; waited += 10)
        {
            if (shownPixel (w.handle, 60, 20) == 0x2040c0u)
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    };
    EXPECT_TRUE (shown()) << "the copy waited in Xlib's buffer";
    ASSERT_TRUE (w.waitForCompletion());
}
} // namespace test_linux_shm_completion
