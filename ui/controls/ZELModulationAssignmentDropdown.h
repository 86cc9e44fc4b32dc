#pragma once

#include "ui/toolkit/ZELComponent.h"

#include <array>
#include <functional>

/** The small triangle beside a knob that opens the modulation connections of its parameter. Its
    menu holds "View in Mod Matrix" only while the modulation matrix is switched on, which this
    product never does: a press then opens nothing and changes nothing. The knob container shows
    it together with the modulation slider. Message thread only. */
class ZELModulationAssignmentDropdown : public ZELComponent,
                                        public juce::SettableTooltipClient
{
public:
    explicit ZELModulationAssignmentDropdown (ZELProcessorInterface* processorInterface);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The triangle's corners for a button of this size: (w/6, w/6), (5w/6, w/6) and the apex
        (w/2, h - w/6 - 2). */
    static std::array<juce::Point<float>, 3> getArrowCorners (float width, float height);
    /** That triangle with its corners rounded by a fifth of its width. */
    static juce::Path createArrowPath (float width, float height);

    std::function<void()> onViewInModMatrix;
    juce::Path mArrowPath;
    int mParameterIndex = -1;
};
