// The host window brought to the size the editor asked for, on a window tree built as Ardour's
// plug-in window is: a top-level window with the host's controls above a
// socket, the socket holding the window the editor's window is made in. Runs under the test
// display, on JUCE's own connection, so every request reaches the server in order.
// GoogleTest comes before Xlib's macros (None, Bool) can reach its headers.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/shared/ZELHostWindowFit.h"
#include "windowing/ZELXEventQueueWatch.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <X11/Xatom.h>

#include <optional>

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

    /** GTK's plug before the host's first layout. */
    void resizePlug (int width, int height) const
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xResizeWindow (display, plug, (unsigned int) width, (unsigned int) height);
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
using Step = ZELHostWindowFit::Step;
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
            std::optional<ZELHostWindowFit::Asked> asked;

            EXPECT_EQ (ZELHostWindowFit::fitToRequest (tree.peer(), c.requested, asked), Step::asked);
            EXPECT_EQ (tree.hostSize(), c.host);

            // Until the host lays the new size out, its socket still holds the old one: a fit on
            // it would ask for the same difference again.
            EXPECT_EQ (ZELHostWindowFit::fitToRequest (tree.peer(), c.requested, asked), Step::waiting);
            EXPECT_EQ (tree.hostSize(), c.host);

            tree.layOut();
            EXPECT_EQ (ZELHostWindowFit::fitToRequest (tree.peer(), c.requested, asked), Step::fitted) << "asked again for the size it has";
            EXPECT_EQ (tree.hostSize(), c.host);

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
    std::optional<ZELHostWindowFit::Asked> asked;
    EXPECT_EQ (ZELHostWindowFit::fitToRequest (tree.peer(), { 373, 216 }, asked), Step::waiting);
    EXPECT_EQ (tree.hostSize(), unchanged);
    EXPECT_FALSE (ZELHostWindowFit::fillContainer (tree.peer()));
}

TEST (HostWindowFit, WaitsForEachLayoutOfTheHostAndEndsAtTheRequestedSize)
{
    ORVEL_REQUIRE_DISPLAY();

    // A host's window opened at a size of its own (Ardour's session reopens a plug-in window at
    // the size it saved, 1119 x 681, for an editor now at 746 x 431), laid out by the host a
    // number of idle calls after each change of its size, as a busy host does.
    const juce::Point<int> saved { 1119, 681 };

    const struct
    {
        const char* what;
        int layoutDelay; // idle calls between a change of the host window's size and its layout
        bool plugAtDefaultSize; // the socket's plug at GTK's 200 x 200 until the first layout
        bool putsItsSizeBack; // the host once sets its own size again after the fit's first ask
        juce::Point<int> requested, host;
    } cases[] = {
        { "lays out before the next call", 0, false, false, { 746, 431 }, { 746, 465 } },
        { "lays out three calls late", 3, false, false, { 746, 431 }, { 746, 465 } },
        { "plug not laid out yet", 2, true, false, { 746, 431 }, { 746, 465 } },
        { "puts its size back once", 1, false, true, { 746, 431 }, { 746, 465 } },
        { "below the host's minimum", 1, false, false, { 373, 216 }, minimum },
        { "larger than the saved window", 2, true, false, { 1492, 862 }, { 1492, 896 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HostWindowTree tree (Shape::socketInWindow);
        tree.resizeHost (saved.x, saved.y);
        tree.layOut();

        if (c.plugAtDefaultSize)
            tree.resizePlug (200, 200);

        ZELHostWindowFit fit;
        fit.sizeRequested (c.requested);
        fit.idle (&tree.peer()); // the request's own call: the host lays out only after it
        EXPECT_EQ (tree.hostSize(), saved);

        auto laidOut = tree.hostSize();
        bool layoutPending = c.plugAtDefaultSize, putBack = ! c.putsItsSizeBack;
        int calls = 0, waited = 0;

        // Each call sees the host as the previous call left it, then the host does its part.
        while (fit.isFitting() && calls <= ZELHostWindowFit::maxFitIdleCalls)
        {
            ++calls;
            fit.idle (&tree.peer());
            const auto now = tree.hostSize();
            EXPECT_TRUE (now == saved || now == c.host) << "call " << calls << ": the host window took " << now.toString();

            // GTK setting the size it knew over the fit's, with the layout of that size in place.
            if (! putBack && now != saved)
            {
                putBack = true;
                tree.resizeHost (saved.x, saved.y);
                continue;
            }

            layoutPending = layoutPending || now != laidOut;

            if (layoutPending && ++waited > c.layoutDelay)
            {
                tree.layOut();
                laidOut = now;
                layoutPending = false;
                waited = 0;
            }
        }

        EXPECT_FALSE (fit.isFitting()) << "still fitting after " << calls << " calls";
        EXPECT_LT (calls, ZELHostWindowFit::maxFitIdleCalls) << "the fit ran to its limit";
        EXPECT_EQ (tree.hostSize(), c.host);

        // The last call gives the editor's window the socket's size.
        EXPECT_EQ (tree.editorWindowSize(), tree.sizeOf (tree.socket));
    }
}

TEST (HostWindowFit, TheLastCallFillsTheSocketAndAGoneWindowIsNoFault)
{
    ORVEL_REQUIRE_DISPLAY();
    HostWindowTree tree (Shape::socketInWindow);
    ZELHostWindowFit fit;
    const juce::Point<int> socket { minimumWidth, minimumHeight - controlsHeight };

    fit.idle (&tree.peer());
    EXPECT_EQ (tree.hostSize(), unchanged) << "nothing was requested";

    // The host's window at its smallest, wider than the editor asks: the socket lays nothing out
    // again and leaves the editor's window at the size it asked for, until the fit's last call.
    tree.resizeHost (minimumWidth, minimumHeight);
    tree.layOut();
    fit.sizeRequested ({ 373, 216 });
    int calls = 0;

    while (fit.isFitting())
    {
        ASSERT_LE (++calls, ZELHostWindowFit::maxFitIdleCalls + 1);
        EXPECT_EQ (tree.editorWindowSize(), juce::Point<int> (373, 216)) << "call " << calls;
        fit.idle (&tree.peer());
    }

    EXPECT_EQ (calls, ZELHostWindowFit::fittedCallsToEnd + 1) << "ends after the calls that found the window fitted";
    EXPECT_EQ (tree.hostSize(), minimum);
    EXPECT_EQ (tree.editorWindowSize(), socket);

    // Reading the windows' sizes takes the resize's notice into Xlib's queue, where the editor's
    // own watch finds it, as in a host.
    {
        ZELXEventQueueWatch watch (tree.editor, 20);
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([&]
                                                   { return tree.editor.getWidth() == socket.x && tree.editor.getHeight() == socket.y; }))
            << "JUCE gives the component the size its window took";
    }

    fit.sizeRequested ({ 746, 431 });
    fit.idle (nullptr); // the editor's window is gone: nothing to fit, and no crash
    fit.idle (nullptr);
    EXPECT_EQ (tree.hostSize(), minimum);
}

TEST (HostWindowFit, FitsTheWindowsOfArdourAndJalvsGtkFrontEndsOnly)
{
    const struct
    {
        const char* hostFileName;
        bool fits;
    } cases[] = {
        { "ardour-7.3.0~ds0", true }, // Debian's Ardour 7
        { "Ardour-8.4.0", true },
        { "jalv.gtk3", true },
        { "jalv.gtk", true },
        { "jalv.qt5", false }, // Qt's socket
        { "jalv", false }, // no window
        { "reaper", false },
        { "carla-bridge-native", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZELHostWindowFit::fitsWindowsOf (c.hostFileName), c.fits) << c.hostFileName;
}

} // namespace test_zel_host_window_fit_tests
