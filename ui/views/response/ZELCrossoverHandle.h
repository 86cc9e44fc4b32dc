#pragma once

#include "ui/views/response/ZELOrvelFilterResponse.h"

#include <functional>

/** An invisible strip on the response display's crossover line. Dragging it sideways sets the
    low crossover frequency on the display's frequency axis: each step that changes the value is
    one complete host gesture of its own, a step that lands on the value sends nothing. After
    every step the strip snaps back onto its parent's vertical centre, within 0..width.
    A double click runs mOnDoubleClick, which starts as resetToDefault.

    Its parent (the display) gives the axis: the strip must be a child of the display it drives.
    The display places, sizes, shows and hides it and draws the line; the strip paints nothing.
    Message thread only. */
class ZELCrossoverHandle : public ZELComponent
{
public:
    /** The crossover parameter while there is one to drive, else null (a display without a
        node: a drag then only moves the strip and a double click does nothing). */
    using ParameterSource = std::function<ZELParameter*()>;

    /** On the display: drives its crossover parameter once it has a node. */
    ZELCrossoverHandle (ZELProcessorInterface* processorInterface, ZELOrvelFilterResponse& owner);

    /** On any parent, driving what the source gives. */
    ZELCrossoverHandle (ZELProcessorInterface* processorInterface, ParameterSource crossoverParameter);

    ~ZELCrossoverHandle() override;

    /** The double click's reset: the parameter's default value, set and told to its listeners
        without a change gesture. Null does nothing. */
    static void resetToDefault (ZELParameter* crossoverParameter);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The strip's width; the display gives it its own height. */
    static constexpr int stripWidth = 20;

    /** What a double click does; empty does nothing. */
    std::function<void()> mOnDoubleClick;

private:
    void repaintOwnersValueTab();

    juce::ComponentDragger mDragger;
    ParameterSource mCrossoverParameter;

    JUCE_DECLARE_NON_COPYABLE (ZELCrossoverHandle)
};
