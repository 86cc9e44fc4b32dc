// XWindowSystem and the X symbol table are only declared with JUCE's X headers, which must be
// asked for before the first JUCE GUI header of this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELWindowMinimumSize.h"

#include <X11/Xatom.h>

#include <vector>

ZELWindowMinimumSize::ZELWindowMinimumSize (juce::Component& component, juce::Point<int> minimum)
    : mComponent (component),
      mMinimum (minimum)
{
}

ZELWindowMinimumSize::~ZELWindowMinimumSize()
{
    if (mWindowOwner != nullptr)
        mWindowOwner->removeComponentListener (this);
}

void ZELWindowMinimumSize::windowChanged()
{
    auto* peer = mComponent.getPeer();
    auto* owner = peer != nullptr && ! juce::JUCEApplicationBase::isStandaloneApp() ? &peer->getComponent() : nullptr;

    if (owner != mWindowOwner.getComponent())
    {
        if (mWindowOwner != nullptr)
            mWindowOwner->removeComponentListener (this);

        mWindowOwner = owner;

        if (owner != nullptr)
            owner->addComponentListener (this);
    }

    write();
}

void ZELWindowMinimumSize::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // JUCE has just written the window's new size over the hints.
    if (wasResized)
        write();
}

void ZELWindowMinimumSize::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    mWindowOwner = nullptr;
}

void ZELWindowMinimumSize::write()
{
    if (mWindowOwner != nullptr)
        if (auto* peer = mWindowOwner->getPeer())
            writeMinimum ((unsigned long) peer->getNativeHandle(), mMinimum);
}

namespace
{
// A WM_SIZE_HINTS property as 32-bit items (Xlib hands them over as longs): the flags, the
// obsolete position and size, then the minimum width and height, and more.
constexpr long sizeHintsItems = 18;
constexpr size_t minimumWidthItem = 5, minimumHeightItem = 6;

::Display* displayOfWindows()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

/** The window's size hints, all of their items; none when it has none. Called under the X lock. */
std::vector<long> readSizeHints (::Display* display, ::Window window)
{
    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> fields;

    if (juce::X11Symbols::getInstance()->xGetWindowProperty (display, window, XA_WM_NORMAL_HINTS, 0, sizeHintsItems, False,
                                                             XA_WM_SIZE_HINTS, &type, &format, &items, &remaining, &data)
            == Success
        && data != nullptr && type == XA_WM_SIZE_HINTS && format == 32 && items > minimumHeightItem)
    {
        const auto* values = reinterpret_cast<const long*> (data);
        fields.assign (values, values + items);
    }

    if (data != nullptr)
        juce::X11Symbols::getInstance()->xFree (data);

    return fields;
}
} // namespace

std::optional<juce::Point<int>> ZELWindowMinimumSize::readMinimum (unsigned long window)
{
    auto* display = displayOfWindows();

    if (display == nullptr || window == 0)
        return std::nullopt;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto fields = readSizeHints (display, (::Window) window);

    if (fields.empty() || (fields[0] & PMinSize) == 0 || fields[minimumWidthItem] <= 0 || fields[minimumHeightItem] <= 0)
        return std::nullopt;

    return juce::Point<int> ((int) fields[minimumWidthItem], (int) fields[minimumHeightItem]);
}

void ZELWindowMinimumSize::writeMinimum (unsigned long window, juce::Point<int> minimum)
{
    auto* display = displayOfWindows();

    if (display == nullptr || window == 0)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto fields = readSizeHints (display, (::Window) window);
    fields.resize ((size_t) sizeHintsItems, 0);

    if ((fields[0] & PMinSize) != 0 && fields[minimumWidthItem] == minimum.x && fields[minimumHeightItem] == minimum.y)
        return;

    fields[0] |= PMinSize;
    fields[minimumWidthItem] = minimum.x;
    fields[minimumHeightItem] = minimum.y;
    juce::X11Symbols::getInstance()->xChangeProperty (display, (::Window) window, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 32,
                                                      PropModeReplace, reinterpret_cast<const unsigned char*> (fields.data()),
                                                      (int) fields.size());

    // Reading the hints sent JUCE's own write of the size, which has no minimum, to the server:
    // a host laying its window out before Xlib sends this one on would take the size written
    // there as the smallest (suil's GTK 3 socket does).
    juce::X11Symbols::getInstance()->xFlush (display);
}
