#pragma once

#include "ui/controls/ZELParameterControlBase.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELSvg.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

/** A small round button that steps through the states 0, 1 and 2 on every click and shows the
    state by colour around (or on) its icon. The state lives in the bound host parameter, else in
    the bound node property, else in the button itself; a click writes it once, to one of them.
    Message thread only (the bases deliver their notifications there). */
class ZELThreeStateButton : public ZELComponent,
                            public juce::SettableTooltipClient,
                            public ZELParameterControlBase,
                            public ZELValueTreeControlBase
{
public:
    explicit ZELThreeStateButton (ZELProcessorInterface* processorInterface);
    ~ZELThreeStateButton() override;

    /** The state as stored: the parameter's mapped value truncated, else the property as an
        int, else the local state. */
    int getState();

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromValueTree (const juce::Identifier& property) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The painting with the hover look given (paint asks the pointer). */
    void paintState (juce::Graphics& g, bool hovered);

    ZELSvg mIcon;
    juce::Path mOutline;
    int mDrawMode = 0;                      // 0: filled disc with outline and white icon; else the icon tinted by state
    bool mFadeOnStateChange = false;
    std::function<void()> mOnStateChange;
    int mLocalState = 0;

private:
    using ZELComponent::mProcessorInterface;

    JUCE_DECLARE_NON_COPYABLE (ZELThreeStateButton)
};
