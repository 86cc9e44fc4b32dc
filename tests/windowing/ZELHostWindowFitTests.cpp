// The host window brought to the size the editor asked for, on a window tree built as Ardour's
// plug-in window is: a top-level window with the host's controls above a
// socket, the socket holding the window the editor's window is made in. Runs under the test
// display, on JUCE's own connection, so every request reaches the server in order.
// GoogleTest comes before Xlib's macros (None, Bool) can reach its headers.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELHostWindowFit.h"
#include "windowing/ZELXEventQueueWatch.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <X11/Xatom.h>

namespace test_zel_host_window_fit_tests
{
constexpr int hostWidth = 746, hostHeight = 465, controlsHeight = 34;
constexpr int minimumWidth = 382, minimumHeight = 250;

/** A host's window tree, and the editor's window made inside it. */
struct HostWindowTree
{
    enum class Shape
    {
        socketInWindow,           // Ardour without a window manager
        socketInManagedWindow,    // the same inside a window manager's frame
        editorInTopLevelWindow    // a host that gives its own top-level window as the parent
    };

    // JUCE's connection: made on first use, after the test main prepared the display.
    ::Display* const display = juce::XWindowSystem::getInstance()->getDisplay();

    explicit HostWindowTree (Shape shape, bool withMinimum = true)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        ::Window outer = x->xDefaultRootWindow (display);

        if (shape == Shape::socketInManagedWindow)
            outer = frame = create (outer, 0, 0, hostWidth + 10, hostHeight + 30);

        host = create (outer, shape == Shape::socketInManagedWindow ? 5 : 0, 0, hostWidth, hostHeight);
        auto parent = host;

        if (shape != Shape::editorInTopLevelWindow)
        {
            socket = create (host, 0, controlsHeight, hostWidth, hostHeight - controlsHeight);
            parent = plug = create (socket, 0, 0, hostWidth, hostHeight - controlsHeight);
        }

        if (shape == Shape::socketInManagedWindow)
        {
            const auto managed = x->xInternAtom (display, "WM_STATE", False);
            const long state[] = { NormalState, None };
            x->xChangeProperty (display, host, managed, managed, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (state), 2);
        }

        if (withMinimum)
            setMinimum (minimumWidth, minimumHeight);

        x->xSync (display, False);
        editor.setSize (373, 216);
        editor.addToDesktop (0, reinterpret_cast<void*> (parent));
    }

    ~HostWindowTree()
    {
        editor.removeFromDesktop();
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xDestroyWindow (display, frame != 0 ? frame : host);
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    ::Window create (::Window parent, int x, int y, int width, int height) const
    {
        return juce::X11Symbols::getInstance()->xCreateWindow (display, parent, x, y, (unsigned int) width, (unsigned int) height, 0,
                                                              CopyFromParent, InputOutput, nullptr, 0, nullptr);
    }

    void setMinimum (int width, int height) const
    {
        auto* x = juce::X11Symbols::getInstance();
        auto* hints = x->xAllocSizeHints();
        hints->flags = PMinSize;
        hints->min_width = width;
        hints->min_height = height;
        x->xSetWMNormalHints (display, host, hints);
        x->xFree (hints);
    }

    /** What the host does once its window has a new size: the socket (and the window in it)
        takes what the controls leave. */
    void layOut() const
    {
        const auto size = hostSize();
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (const auto window : { socket, plug })
            juce::X11Symbols::getInstance()->xResizeWindow (display, window, (unsigned int) size.x, (unsigned int) (size.y - controlsHeight));
    }

    void resizeHost (int width, int height) const
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xResizeWindow (display, host, (unsigned int) width, (unsigned int) height);
    }

    juce::Point<int> sizeOf (::Window window) const
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        x->xSync (display, False);
        XWindowAttributes attributes {};
        x->xGetWindowAttributes (display, window, &attributes);
        return { attributes.width, attributes.height };
    }

    juce::Point<int> hostSize() const { return sizeOf (host); }
    juce::Point<int> editorWindowSize() { return sizeOf ((::Window) peer().getNativeHandle()); }
    juce::ComponentPeer& peer() { return *editor.getPeer(); }

    ::Window frame = 0, host = 0, socket = 0, plug = 0;
    juce::Component editor;
};

using Shape = HostWindowTree::Shape;
const juce::Point<int> unchanged { hostWidth, hostHeight }, minimum { minimumWidth, minimumHeight };

TEST (HostWindowFit, ResizesTheHostWindowByWhatItsSocketHoldsBeyondTheRequestOnce)
{
    ORVEL_REQUIRE_DISPLAY();

    // The socket's window holds 746 x 431 under 34 pixels of the host's controls.
    const struct
    {
        const char* what;
        bool withMinimum;
        juce::Point<int> requested, host;
    } cases[] = {
        { "smaller", true, { 500, 289 }, { 500, 323 } },
        { "below the host's minimum", true, { 373, 216 }, minimum },
        { "larger", true, { 1000, 578 }, { 1000, 612 } },
        { "smaller, without a minimum", false, { 373, 216 }, { 373, 250 } },
    };

    for (const auto shape : { Shape::socketInWindow, Shape::socketInManagedWindow })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            HostWindowTree tree (shape, c.withMinimum);

            EXPECT_TRUE (ZELHostWindowFit::fitToRequest (tree.peer(), c.requested));
            EXPECT_EQ (tree.hostSize(), c.host);

            tree.layOut();
            EXPECT_FALSE (ZELHostWindowFit::fitToRequest (tree.peer(), c.requested)) << "asked again for the size it has";

            if (tree.frame != 0)
            {
                EXPECT_EQ (tree.sizeOf (tree.frame), juce::Point<int> (hostWidth + 10, hostHeight + 30))
                    << "the window manager's frame is the manager's to size";
            }
        }
    }
}

TEST (HostWindowFit, LeavesAHostsOwnTopLevelWindowAlone)
{
    ORVEL_REQUIRE_DISPLAY();

    // The editor's window made directly in a host's top-level window: the host's to size.
    HostWindowTree tree (Shape::editorInTopLevelWindow);
    EXPECT_FALSE (ZELHostWindowFit::fitToRequest (tree.peer(), { 373, 216 }));
    EXPECT_EQ (tree.hostSize(), unchanged);
    EXPECT_FALSE (ZELHostWindowFit::fillContainer (tree.peer()));
}

TEST (HostWindowFit, FitsFromTheIdleCallAfterTheRequestForAFewCallsAndTheLastFillsTheSocket)
{
    ORVEL_REQUIRE_DISPLAY();
    HostWindowTree tree (Shape::socketInWindow);
    ZELHostWindowFit fit;
    const juce::Point<int> requested { 373, 216 }, socket { hostWidth, hostHeight - controlsHeight };

    fit.idle (&tree.peer());
    EXPECT_EQ (tree.hostSize(), unchanged) << "nothing was requested";

    // The host lays its window out only after the idle call in which the request came.
    fit.sizeRequested (requested);
    fit.idle (&tree.peer());
    EXPECT_EQ (tree.hostSize(), unchanged);

    // Each later call fits the window again for a while (here the host puts it back each time);
    // the socket, which this host never lays out again, leaves the editor's window at the size it
    // asked for until the last call gives it the socket's.
    for (int call = 1; call <= ZELHostWindowFit::fitIdleCalls + 1; ++call)
    {
        fit.idle (&tree.peer());
        const auto last = call == ZELHostWindowFit::fitIdleCalls;
        EXPECT_EQ (tree.hostSize(), call <= ZELHostWindowFit::fitIdleCalls ? minimum : unchanged) << "call " << call;
        EXPECT_EQ (tree.editorWindowSize(), call < ZELHostWindowFit::fitIdleCalls ? requested : socket) << "call " << call;

        // Reading the windows' sizes takes the resize's notice into Xlib's queue, where the
        // editor's own watch finds it, as in a host.
        if (last)
        {
            ZELXEventQueueWatch watch (tree.editor, 20);
            EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return tree.editor.getWidth() == socket.x && tree.editor.getHeight() == socket.y; }))
                << "JUCE gives the component the size its window took";
        }

        tree.resizeHost (hostWidth, hostHeight);
    }

    fit.sizeRequested (requested);
    fit.idle (nullptr);   // the editor's window is gone: nothing to fit, and no crash
    fit.idle (nullptr);
    EXPECT_EQ (tree.hostSize(), unchanged);
}

} // namespace test_zel_host_window_fit_tests
