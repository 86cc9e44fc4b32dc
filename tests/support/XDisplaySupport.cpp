#include "tests/support/XDisplaySupport.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace orveltest
{
namespace
{
// The atoms JUCE's X11 layer looks up without creating them.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
    "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"
};

::Display* openAndIntern()
{
    const char* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == '\0')
        return nullptr;

    auto* display = XOpenDisplay (name);

    if (display == nullptr)
        return nullptr;

    for (const auto* atom : windowManagerAtoms)
        XInternAtom (display, atom, False);

    XSync (display, False);
    return display;   // kept open on purpose: the atoms live as long as a client does
}

::Display* connection()
{
    static ::Display* const display = openAndIntern();
    return display;
}
} // namespace

bool prepareDisplayForWindows()
{
    return connection() != nullptr;
}

bool isDisplayAvailable()
{
    return connection() != nullptr;
}
} // namespace orveltest
