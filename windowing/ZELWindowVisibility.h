#pragma once

namespace juce
{
class ComponentPeer;
}

/** Whether a window can be seen at all, as the X server knows it.

    A plug-in's window lives inside the host's: when a host hides its plug-in window (Ardour does
    instead of closing it), the plug-in's own window stays mapped and JUCE still counts it as
    showing, but the X server no longer draws it, because an ancestor is unmapped.

    Message thread only. */
namespace ZELWindowVisibility
{
/** False when the peer's window or one of its ancestors is unmapped, or the window is minimised;
    true otherwise, also without an X display to ask (nothing then says it is hidden). */
bool isViewable (juce::ComponentPeer& peer);
} // namespace ZELWindowVisibility
