#pragma once

namespace orvelbench
{
/** Makes the X display (DISPLAY) ready for JUCE's windows: interns the window-manager atoms JUCE
    only looks up, on a connection kept open for the rest of the process (the atoms live as long
    as a client does). False when there is no display. Message thread, before the first window. */
bool prepareDisplayForWindows();
} // namespace orvelbench
