#pragma once

#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELDropdownLookAndFeel.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/controls/ZELDropdownStyles.h"
#include "ui/toolkit/ZELComponent.h"

/** The composite selector: a ZELDropdownBase between a left and a right arrow button that step
    through the enabled items, inside a pill-shaped container that the style paints. The default
    style is a ZELDD_DarkPrimary with text inset 15, its text centred on the left. To change the
    look, replace mDropdownStyle whole and call updateFromDropdownStyle. Message thread only. */
class ZELDropdown : public ZELComponent
{
public:
    explicit ZELDropdown (ZELProcessorInterface* processorInterface);
    ~ZELDropdown() override;

    /** Applies the style: a new look-and-feel (and so a new text box) for the combo box, the
        arrows' style, icons, colours and visibility, the shadow, then the layout. */
    void updateFromDropdownStyle();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void (const juce::MouseEvent&)> mMouseDownCallback;   // presses not on an arrow
    std::unique_ptr<ZELDropdownBase> mDropdownBase;
    std::unique_ptr<ZELButton> mLeftArrow;
    std::unique_ptr<ZELButton> mRightArrow;
    juce::Path mContainerPath;
    std::unique_ptr<ZELDropdownLookAndFeel> mDropdownLookAndFeel;
    std::unique_ptr<ZELDropdownStyleBase> mDropdownStyle;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELDropdown)
};
