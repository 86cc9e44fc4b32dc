/*
 * Keeps one private X connection for the whole process, opened on first use, which interns JUCE's
 * window-manager atoms and then acts as a second client. Through it the code maps windows, creates
 * foreign top-level windows, moves the pointer, fakes button presses and reads size hints. Every
 * action syncs so the server has handled it before the caller goes on. Without a display, each
 * action does nothing and each query reports none. keepGraphicsDriversLoaded pins Mesa's DRI
 * modules so they stay in memory until exit.
 */
#include "tests/support/XDisplaySupport.h"
#include "windowing/ZELJuceWindowAtoms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orveltest
{
namespace
{
::Display* openAndIntern()
{
    const char* name = std::getenv ("DISPLAY");

    // An unset or empty DISPLAY means there is no X server, so no connection is attempted.
    if (name == nullptr || *name == '\0')
        return nullptr;

    // Under a heavily loaded machine the server may refuse a connection for a moment (it was
    // seen once in a parallel suite run, which then skipped a window test): try again briefly.
    ::Display* display = nullptr;

    // Makes up to 10 attempts with 200 ms sleeps between them, so about 1.8 s at most before
    // giving up.
    for (int attempt = 0; attempt < 10 && display == nullptr; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (200));

        display = XOpenDisplay (name);
    }

    if (display == nullptr)
        return nullptr;

    // Passing False as only_if_exists makes the server create each atom that does not exist yet.
    for (const auto* atom : ZELJuceWindowAtoms::names)
        XInternAtom (display, atom, False);

    // XSync waits until the server has handled the interns, so the atoms exist before this
    // returns.
    XSync (display, False);
    return display;   // kept open on purpose: the atoms live as long as a client does
}

::Display* connection()
{
    // A function-local static opens the connection on the first call only; a failed open is cached
    // too, and later calls never retry.
    static ::Display* const display = openAndIntern();
    return display;
}
} // namespace

bool prepareDisplayForWindows()
{
    return connection() != nullptr;
}

void mapWindowAsAnotherClient (unsigned long window, bool mapped)
{
    auto* display = connection();

    if (display == nullptr)
        return;

    if (mapped)
        XMapWindow (display, (::Window) window);
    else
        XUnmapWindow (display, (::Window) window);

    // XSync makes the server handle the change before the test goes on, and the window's owner
    // then learns of it from the server.
    XSync (display, False);
}

WindowOfAnotherClient::WindowOfAnotherClient (int x, int y, int width, int height)
{
    auto* display = connection();

    if (display == nullptr)
        return;

    // The window has a zero border, and its border and background pixels are both 0.
    mWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, (unsigned int) width, (unsigned int) height, 0, 0, 0);
    XMapWindow (display, (::Window) mWindow);
    XSync (display, False);
}

WindowOfAnotherClient::~WindowOfAnotherClient()
{
    // mWindow stays 0 when the constructor found no display, so there is nothing to destroy.
    if (auto* display = connection(); display != nullptr && mWindow != 0)
    {
        XDestroyWindow (display, (::Window) mWindow);
        XSync (display, False);
    }
}

void warpPointer (int x, int y)
{
    auto* display = connection();

    if (display == nullptr)
        return;

    // The source window is None and the destination is the root window, so x and y are screen
    // coordinates.
    XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
    XSync (display, False);
}

void setPointerButtonDown (int button, bool down)
{
    auto* display = connection();

    if (display == nullptr)
        return;

    // CurrentTime makes the server apply the press or release at once.
    XTestFakeButtonEvent (display, (unsigned int) button, down ? True : False, CurrentTime);
    XSync (display, False);
}

HintedMinimum readMinimumSizeAsAnotherClient (unsigned long window)
{
    auto* display = connection();
    HintedMinimum minimum;
    XSizeHints hints {};
    long supplied = 0;

    // minimum stays at 0 by 0 unless there is a display, the hints could be read and they set
    // PMinSize.
    if (display != nullptr && XGetWMNormalHints (display, (::Window) window, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0)
        minimum = { hints.min_width, hints.min_height };

    return minimum;
}

bool isDisplayAvailable()
{
    return connection() != nullptr;
}

void keepGraphicsDriversLoaded()
{
    // Visits every object loaded in the process and pins the ones whose path contains "/dri/".
    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void*)
        {
            // Already loaded: RTLD_NOLOAD only adds the flag, it loads nothing new.
            if (info->dlpi_name != nullptr && std::strstr (info->dlpi_name, "/dri/") != nullptr)
                dlopen (info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);

            // Returning 0 keeps dl_iterate_phdr going through the remaining objects.
            return 0;
        },
        nullptr);
}
} // namespace orveltest
