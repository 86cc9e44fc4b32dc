// XWindowSystem and the X symbol table are only declared with JUCE's X headers, which must be
// asked for before the first JUCE GUI header of this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/shared/ZELHostWindowFit.h"
#include "windowing/ZELWindowMinimumSize.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
/** The windows above a window, nearest first, up to (not with) the root window. */
std::vector<::Window> ancestorsOf (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    std::vector<::Window> ancestors;

    for (;;)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return {};

        if (children != nullptr)
            x->xFree (children);

        if (parent == 0 || parent == root)
            return ancestors;

        ancestors.push_back (parent);
        window = parent;
    }
}

bool hasProperty (::Display* display, ::Window window, ::Atom property)
{
    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    juce::X11Symbols::getInstance()->xGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType,
                                                        &type, &format, &items, &remaining, &data);

    if (data != nullptr)
        juce::X11Symbols::getInstance()->xFree (data);

    return type != None;
}

std::optional<juce::Point<int>> sizeOf (::Display* display, ::Window window)
{
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return std::nullopt;

    return juce::Point<int> (attributes.width, attributes.height);
}

/** Asks for a window's size when it has another one. */
bool resizeTo (::Display* display, ::Window window, juce::Point<int> size)
{
    const auto current = sizeOf (display, window);

    if (! current.has_value() || *current == size)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    x->xResizeWindow (display, window, (unsigned int) size.x, (unsigned int) size.y);
    x->xFlush (display);
    return true;
}

::Display* displayOfWindows()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** The windows above the peer's, nearest first, when the one it sits in sits in a host's window
    itself; none otherwise. Called under the X lock. */
std::vector<::Window> hostWindowsAbove (::Display* display, juce::ComponentPeer& peer)
{
    auto ancestors = ancestorsOf (display, (::Window) peer.getNativeHandle());

    if (ancestors.size() < 2)
        return {};

    return ancestors;
}
} // namespace

bool ZELHostWindowFit::fitsWindowsOf (const juce::String& hostFileName)
{
    // As JUCE tells Ardour (its file names carry the version: ardour-7.3.0~ds0, Ardour-8.4.0).
    // jalv.gtk3 was tried; jalv.gtk shows the UI in suil's GTK 2 socket, as Ardour does.
    // jalv.qt5's socket is Qt's and is left as it is.
    const struct
    {
        const char* name;
        bool wholeName;
    } hosts[] = {
        { "ardour", false },
        { "jalv.gtk3", true },
        { "jalv.gtk", true },
    };

    for (const auto& host : hosts)
        if (host.wholeName ? hostFileName == host.name : hostFileName.containsIgnoreCase (host.name))
            return true;

    return false;
}

void ZELHostWindowFit::idle (juce::ComponentPeer* peer)
{
    if (mIdleCallsLeft == 0)
        return;

    --mIdleCallsLeft;

    if (mIdleCallsLeft >= maxFitIdleCalls || peer == nullptr)
        return;

    const auto step = fitToRequest (*peer, mRequested, mAsked);
    mFittedCalls = step == Step::fitted ? mFittedCalls + 1 : 0;

    if (mFittedCalls >= fittedCallsToEnd)
        mIdleCallsLeft = 0;

    if (mIdleCallsLeft == 0)
        fillContainer (*peer);
}

ZELHostWindowFit::Step ZELHostWindowFit::fitToRequest (juce::ComponentPeer& peer, juce::Point<int> requested, std::optional<Asked>& asked)
{
    auto* display = displayOfWindows();

    if (display == nullptr)
        return Step::waiting;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto ancestors = hostWindowsAbove (display, peer);

    if (ancestors.empty())
        return Step::waiting;

    // A window manager's frame around the host window carries no WM_STATE; the host window does.
    auto host = ancestors.back();
    const auto managed = juce::X11Symbols::getInstance()->xInternAtom (display, "WM_STATE", True);

    if (managed != None)
        for (auto it = ancestors.rbegin(); it != ancestors.rend() - 1; ++it)
            if (hasProperty (display, *it, managed))
            {
                host = *it;
                break;
            }

    const auto hostSize = sizeOf (display, host);
    const auto containerSize = sizeOf (display, ancestors.front());

    if (! hostSize.has_value() || ! containerSize.has_value())
        return Step::waiting;

    // suil's plug inside its socket: GTK gives the plug the socket's size when it lays the window
    // out, and until its first layout leaves it at GTK's default size.
    if (ancestors[1] != host && sizeOf (display, ancestors[1]) != containerSize)
        return Step::waiting;

    // The host has not laid out the size asked last: the socket still holds the old one.
    if (asked.has_value() && asked->host == *hostSize && asked->container == *containerSize)
        return Step::waiting;

    // The host's controls keep their room: only what the container holds beyond the request goes.
    auto target = *hostSize + requested - *containerSize;
    const auto minimum = ZELWindowMinimumSize::readMinimum (host).value_or (juce::Point<int> (1, 1));
    target = { std::max (target.x, minimum.x), std::max (target.y, minimum.y) };

    if (! resizeTo (display, host, target))
        return Step::fitted;

    asked = Asked { target, *containerSize };
    return Step::asked;
}

bool ZELHostWindowFit::fillContainer (juce::ComponentPeer& peer)
{
    auto* display = displayOfWindows();

    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto ancestors = hostWindowsAbove (display, peer);
    const auto containerSize = ancestors.empty() ? std::nullopt : sizeOf (display, ancestors.front());

    // JUCE hears of the new size as of any resize from outside, and gives it to the editor.
    return containerSize.has_value() && resizeTo (display, (::Window) peer.getNativeHandle(), *containerSize);
}

void ZELTimedHostWindowFit::sizeRequested (juce::Point<int> size)
{
    mFit.sizeRequested (size);
    startTimer (idleIntervalMs);
}

void ZELTimedHostWindowFit::timerCallback()
{
    mFit.idle (mComponent.getPeer());

    if (! mFit.isFitting())
        stopTimer();
}
