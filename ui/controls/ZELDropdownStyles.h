#pragma once

#include "ui/controls/ZELButtonStyleBase.h"
#include "ui/toolkit/ZELNewShadows.h"
#include "ui/toolkit/ZELSvg.h"

/** The look of a ZELDropdown: geometry, colours, font, icons and shadow, and one operation that
    paints the container behind the combo box. A creator that wants another look builds a style,
    sets its fields, gives it to the dropdown and calls ZELDropdown::updateFromDropdownStyle.
    Message thread only. */
class ZELDropdownStyleBase
{
public:
    /** An embedded SVG document. */
    struct Icon
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    ZELDropdownStyleBase();
    virtual ~ZELDropdownStyleBase();

    /** Paints the container: bounds (only its size counts), the container outline, whether the
        mouse is over or dragging in the dropdown, its text, the processor interface. */
    virtual void paintContainer (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path containerPath, bool mouseOver,
                                 juce::String text, ZELProcessorInterface* processorInterface) = 0;

    ZELSvg mIcon;                           // the down arrow, as painted
    int mArrowInset = 5;
    int mArrowWidth = 15;
    bool mShowArrows = true;
    int mPopupOffsetX = 0;
    int mPopupOffsetY = 0;
    juce::PopupMenu::Options::PopupDirection mPopupDirection = juce::PopupMenu::Options::PopupDirection::downwards;
    ZELButtonStyleBase::ZELButtonColors mArrowColours;   // the first is also the down arrow's colour
    juce::Colour mDividerColour;
    juce::String mPrefixText;
    juce::Colour mPrefixColour;             // transparent black
    int mTextInset = 0;
    juce::Font mFont;
    int mTextJustification = juce::Justification::centred;
    juce::Colour mTextColour;
    bool mShowDividers = true;
    bool mShowDownArrow = true;
    int mDownArrowSize = 9;
    ZELButtonStyle mArrowButtonStyle = ZELButtonStyle::FlatSVG;
    Icon mLeftArrowIcon;
    Icon mRightArrowIcon;
    int mRightArrowIconColourMode = ZELSvg::recolourStroke;
    Icon mDownArrowIcon;
    bool mShadowEnabled = true;
    ZELNewShadows::ZELNewShadowsMode mShadowMode = 10;

protected:
    /** The two divider lines and the down arrow, as flagged. */
    void paintDividersAndDownArrow (juce::Graphics& g, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE (ZELDropdownStyleBase)
};

/** The default look: a raised pill from MONO_600 to MONO_700, outlined from MONO_400 to MONO_600. */
class ZELDD_DarkPrimary : public ZELDropdownStyleBase
{
public:
    void paintContainer (juce::Graphics&, juce::Rectangle<int>, juce::Path, bool, juce::String, ZELProcessorInterface*) override;
};

/** No container of its own: only the dividers and the down arrow as flagged (the filter-mode
    menu switches both off). */
class ZELDD_FlatTextCentered : public ZELDropdownStyleBase
{
public:
    void paintContainer (juce::Graphics&, juce::Rectangle<int>, juce::Path, bool, juce::String, ZELProcessorInterface*) override;
};
