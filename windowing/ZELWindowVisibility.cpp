// XWindowSystem and the X symbol table are only declared with JUCE's X headers, which must be
// asked for before the first JUCE GUI header of this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELWindowVisibility.h"

bool ZELWindowVisibility::isViewable (juce::ComponentPeer& peer)
{
    if (peer.isMinimised())
        return false;

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return true;

    XWindowAttributes attributes {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) peer.getNativeHandle(), &attributes) == 0)
        return true;

    // IsUnviewable: mapped, under an unmapped ancestor.
    return attributes.map_state == IsViewable;
}
