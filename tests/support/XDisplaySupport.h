#pragma once

namespace orveltest
{
/** Prepares a bare X server (Xvfb) for JUCE's windows in this process.

    A JUCE 7.0.5 program without a JUCEApplication (the tests, orvel-host) installs no X error
    handler, and JUCE only looks up, never creates, the window-manager atoms WM_PROTOCOLS ...
    _NET_WM_STATE_HIDDEN; on a server without a window manager nothing has made them, so the
    first desktop window dies with BadAtom. This interns them on a connection of its own, kept
    open for the life of the process (a server forgets its atoms when its last client leaves).

    Call it before anything makes JUCE open its display (the test main does, when DISPLAY is
    set); later calls only report. Returns whether an X display is available. */
bool prepareDisplayForWindows();

/** Whether prepareDisplayForWindows found a display. Window tests skip without one. */
bool isDisplayAvailable();

/** Maps or unmaps a window from a connection of this support's own, as another client does (a
    host hiding or showing its plug-in window): the window's owner hears of it only from the
    server. */
void mapWindowAsAnotherClient (unsigned long window, bool mapped);

/** A top-level window made on this support's own connection, as a host's plug-in window is made
    by another toolkit: JUCE knows nothing of it but its handle, and hears of its changes only
    through its own windows inside it. Mapped from the start; destroyed with this object (after
    whatever JUCE put inside it is gone). */
class WindowOfAnotherClient
{
public:
    WindowOfAnotherClient (int x, int y, int width, int height);
    ~WindowOfAnotherClient();

    unsigned long getHandle() const noexcept { return mWindow; }

private:
    unsigned long mWindow = 0;

    WindowOfAnotherClient (const WindowOfAnotherClient&) = delete;
    WindowOfAnotherClient& operator= (const WindowOfAnotherClient&) = delete;
};

/** Moves the X pointer to a point of the screen from this support's own connection, as a user's
    mouse moves it: the server reports the motion to JUCE's windows at once. JUCE's own
    Desktop::setMousePosition only queues the request on JUCE's connection, where it waits until
    JUCE next talks to the server, which an idle editor may not do for seconds. */
void warpPointer (int x, int y);

/** Presses or releases a pointer button from this support's own connection (XTest), as a user
    holding the button does: the server reports it to every client that asks for the pointer's
    state. A test that presses releases before it ends. */
void setPointerButtonDown (int button, bool down);

/** The smallest size a window's size hints (WM_NORMAL_HINTS) hold, read from this support's own
    connection as a host reads it: what the server holds now, whatever the window's owner still
    keeps unsent on its own connection. Width and height are 0 when the hints hold none. */
struct HintedMinimum
{
    int width = 0, height = 0;
};

HintedMinimum readMinimumSizeAsAnotherClient (unsigned long window);

/** Keeps the OpenGL drivers this process has loaded (Mesa's DRI modules) in memory until it
    exits. Mesa unloads its driver when JUCE closes its display at exit, while some of the
    driver's allocations are still held only by the driver's own static data; LeakSanitizer,
    checking after that, then finds them unreferenced and reports them from a module it can no
    longer name (so no suppression can name it either). The test main calls it after every test,
    so whichever test brought the driver in, it stays. */
void keepGraphicsDriversLoaded();
} // namespace orveltest

/** Skips the current test when there is no X display to make windows on. */
#define ORVEL_REQUIRE_DISPLAY()                                                   \
    if (! orveltest::isDisplayAvailable())                                        \
        GTEST_SKIP() << "needs an X display (run under xvfb-run -a)"
