// Opens the X display as JUCE 7.0.5 does (DISPLAY, else ":0.0") and closes it again: the one
// program the X connection probe must catch, so the tests know the probe sees such attempts.
#include <X11/Xlib.h>

#include <cstdlib>

int main()
{
    const char* name = std::getenv ("DISPLAY");

    if (auto* display = XOpenDisplay (name != nullptr && *name != '\0' ? name : ":0.0"))
        XCloseDisplay (display);

    return 0;
}
