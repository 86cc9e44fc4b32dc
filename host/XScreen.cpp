/*
 * Wraps one Xlib connection behind XScreen. The constructor opens the display, checks that XTest
 * is there and interns JUCE's window atoms; the destructor closes the display. Pointer and key
 * methods fake input through XTest and follow each event with an XSync, so the server has acted
 * before the caller goes on. Capture reads root-window pixels with XGetImage and repacks them into
 * a JUCE RGB image, and the window listing walks the root's children. The two calls that may name
 * a vanished window swap in an error handler that ignores errors, with a sync on each side of the
 * swap.
 */
#include "host/XScreen.h"
#include "host/HostError.h"
#include "windowing/ZELJuceWindowAtoms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace orvelhost
{
namespace
{
// Returning 0 from an Xlib error handler lets the process carry on past the error. It is installed
// only around calls that may name a window that has already gone.
int ignoreError (::Display*, XErrorEvent*) { return 0; }
} // namespace

struct XScreen::Connection
{
    ::Display* display = nullptr;
};

XScreen::XScreen (const juce::String& displayName) : mConnection (std::make_unique<Connection>())
{
    // An empty name falls back to DISPLAY. If that is empty too, XOpenDisplay gets null and
    // applies its own default.
    const auto name = displayName.isNotEmpty() ? displayName : juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    mConnection->display = XOpenDisplay (name.isNotEmpty() ? name.toRawUTF8() : nullptr);

    if (mConnection->display == nullptr)
        throw HostError ("no X display to open the editor on (display \"" + name.toStdString() + "\")");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // The display is closed by hand here because the destructor does not run when a constructor
    // throws.
    if (! XTestQueryExtension (mConnection->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (mConnection->display);
        throw HostError ("the X server has no XTest extension");
    }

    // With only_if_exists False, each atom is created if the server lacks it, so JUCE's later
    // lookups, which do not create atoms, find it.
    for (const auto* atom : ZELJuceWindowAtoms::names)
        XInternAtom (mConnection->display, atom, False);

    // Makes the server finish the interning before the constructor returns.
    XSync (mConnection->display, False);
}

XScreen::~XScreen()
{
    XCloseDisplay (mConnection->display);
}

juce::Rectangle<int> XScreen::getBounds() const
{
    auto* display = mConnection->display;
    const int screen = DefaultScreen (display);
    return { DisplayWidth (display, screen), DisplayHeight (display, screen) };
}

void XScreen::movePointer (juce::Point<int> position)
{
    // Coordinates are those of the default screen; CurrentTime lets the server stamp the event.
    XTestFakeMotionEvent (mConnection->display, DefaultScreen (mConnection->display), position.x, position.y, CurrentTime);
    sync();
}

void XScreen::click (juce::Point<int> position)
{
    movePointer (position);
    // Button 1 is the left button. Syncing after the press makes the server process it before the
    // release is sent.
    XTestFakeButtonEvent (mConnection->display, 1, True, CurrentTime);
    sync();
    XTestFakeButtonEvent (mConnection->display, 1, False, CurrentTime);
    sync();
}

void XScreen::pressKey (unsigned long keysym)
{
    // XKeysymToKeycode gives keycode 0 for a keysym that has no key in the current keyboard map.
    const auto keycode = XKeysymToKeycode (mConnection->display, (KeySym) keysym);
    XTestFakeKeyEvent (mConnection->display, keycode, True, CurrentTime);
    sync();
    XTestFakeKeyEvent (mConnection->display, keycode, False, CurrentTime);
    sync();
}

void XScreen::requestClose (unsigned long window)
{
    auto* display = mConnection->display;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) window;
    // Both atoms are created if missing. The message carries WM_DELETE_WINDOW in its first long
    // and a timestamp in the second, as the window-manager protocol has it.
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // The window may be gone already; Xlib's default answer to that would end the process.
    sync();
    // The sync before the swap flushes earlier requests, so their errors still reach the previous
    // handler. The sync after it makes any error from XSendEvent arrive while ignoreError is
    // installed.
    auto* const previousHandler = XSetErrorHandler (ignoreError);
    XSendEvent (display, (::Window) window, False, NoEventMask, &event);
    sync();
    XSetErrorHandler (previousHandler);
}

void XScreen::sync()
{
    XSync (mConnection->display, False);
}

juce::Image XScreen::capture (juce::Rectangle<int> area)
{
    // Clipping first means XGetImage is only asked for on-screen pixels: an area reaching 100 px
    // past the right edge of a 1920-wide screen keeps just its on-screen columns.
    area = area.getIntersection (getBounds());

    if (area.isEmpty())
        throw HostError ("nothing of the editor is on the screen");

    sync();
    auto* display = mConnection->display;
    XImage* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        throw HostError ("the X server gave no image of the screen");

    // The masks say where each channel lies; shift every one down to 8 bits.
    auto channel = [] (unsigned long pixel, unsigned long mask) -> juce::uint8
    {
        if (mask == 0)
            return 0;

        // The mask is non-zero here, so the loop ends. For mask 0xF800, shift is 11 and bits is
        // 31, so a raw 31 scales to 255 and a raw 16 to 131.
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;

        const auto bits = mask >> shift;
        const auto value = (pixel & mask) >> shift;
        return (juce::uint8) (value * 255 / bits);
    };

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto value = XGetPixel (image, x, y);
            pixels.setPixelColour (x, y, juce::Colour (channel (value, image->red_mask),
                                                       channel (value, image->green_mask),
                                                       channel (value, image->blue_mask)));
        }
    }

    XDestroyImage (image);
    return result;
}

juce::Array<juce::Rectangle<int>> XScreen::getShownWindowBounds()
{
    auto* display = mConnection->display;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    juce::Array<juce::Rectangle<int>> shown;

    // XQueryTree lists the root's children bottom to top in stacking order, which the result
    // keeps. A failed query gives an empty list.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return shown;

    // A window may go away between the listing and the question (a menu closing); Xlib's
    // default answer to that error would end the process.
    sync();
    auto* const previousHandler = XSetErrorHandler (ignoreError);

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        // A window whose attributes cannot be read (the call returns 0) is skipped. IsViewable
        // holds only for a mapped window whose ancestors are all mapped.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            shown.add ({ attributes.x, attributes.y, attributes.width, attributes.height });
    }

    sync();
    XSetErrorHandler (previousHandler);

    // The children list was allocated by Xlib, so it is freed with XFree.
    if (children != nullptr)
        XFree (children);

    return shown;
}
} // namespace orvelhost
