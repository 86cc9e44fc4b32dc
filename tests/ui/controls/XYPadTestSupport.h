#pragma once

#include "tests/support/RecordingProcessor.h"
#include "tests/ui/controls/SliderTestSupport.h"
#include "ui/controls/ZELXYPad.h"

#include <gtest/gtest.h>

namespace orveltest
{
/** A 200 x 100 pad on the real processor: X Dry Wet, Y Morph, wheel Amp Mod, default ranges;
    the host's log starts empty. */
class XYPadTest : public ::testing::Test
{
protected:
    static constexpr int dryWet = 2, morph = 6, ampMod = 7;

    XYPadTest()
    {
        pad.setSize (200, 100);
        pad.setParameters (&parameter (dryWet), &parameter (morph), &parameter (ampMod));
        recorded.log.clear();
    }

    ZELParameter& parameter (int index) { return *recorded.processor.getParameterManagerInterface()->getParameterForID (index); }

    juce::String takeLog()
    {
        const auto text = recorded.log.joinIntoString (", ");
        recorded.log.clear();
        return text;
    }

    RecordedProcessor recorded;
    ZELXYPad pad { &recorded.processor };
};
} // namespace orveltest
