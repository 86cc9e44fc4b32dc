// XWindowSystem and the X symbol table are only declared with JUCE's X headers, which must be
// asked for before the first JUCE GUI header of this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELXEventQueueWatch.h"

ZELXEventQueueWatch::ZELXEventQueueWatch (juce::Component& windowOwner, int intervalMs)
    : mWindowOwner (windowOwner),
      mLooks (intervalMs, [this] { checkNow(); })
{
    setActive (true);
}

ZELXEventQueueWatch::~ZELXEventQueueWatch() = default;

void ZELXEventQueueWatch::setActive (bool shouldBeActive)
{
    if (shouldBeActive)
        mLooks.start (mWindowOwner, ZELFramePoll::First::atNextFrame);
    else
        mLooks.stop();
}

bool ZELXEventQueueWatch::checkNow()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* peer = mWindowOwner.getPeer();

    if (display == nullptr || peer == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    // QueuedAlready: counts only what Xlib holds, without reading the socket (which would be the
    // very thing that strands events).
    if (x->xEventsQueued (display, QueuedAlready) <= 0)
        return false;

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = None;   // no protocol: JUCE's handler ignores it
    wake.xclient.format = 32;

    x->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x->xFlush (display);
    return true;
}
