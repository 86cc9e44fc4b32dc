#pragma once

#include "ui/controls/ZELButtonStyleBase.h"

/** Style 15: the button's text alone, coloured by toggle state and hover (a press alone changes
    nothing): on one line within mTextInset, on two lines (split at the first line feed, each cut
    at a carriage return) or rotated to read from bottom to top. The preset bar's sub-preset name. */
class ZELBS_TextOne : public ZELButtonStyleBase
{
public:
    explicit ZELBS_TextOne (ZELButton* owner);
    ~ZELBS_TextOne() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }

    /** The text colour: off / off-hover / on / on-hover by toggle state and hover; the second
        argument is not used. */
    juce::Colour _getTextColor (bool highlighted, bool down) const;

    bool mDrawBackground = false;
    juce::Colour mBackgroundColor;            // transparent black
    bool mVerticalText = false;
    juce::Point<int> mTextInset;              // left and right (x), top and bottom (y)
};

/** Style 16: a label, two spaces and the text on one centred line. */
class ZELBS_TextOneLabelled : public ZELBS_TextOne
{
public:
    explicit ZELBS_TextOneLabelled (ZELButton* owner);
    ~ZELBS_TextOneLabelled() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    /** Stores the label; the caller repaints. */
    void setLabel (juce::String text, juce::Colour colour) override;

    juce::AttributedString mAttributedString;   // refilled by every paint
    juce::String mLabelText;
    juce::Colour mLabelColor;
};

/** Style 17: style 15 in a quieter colour set. */
class ZELBS_TextTwo : public ZELBS_TextOne
{
public:
    explicit ZELBS_TextTwo (ZELButton* owner);
    ~ZELBS_TextTwo() override;
};
