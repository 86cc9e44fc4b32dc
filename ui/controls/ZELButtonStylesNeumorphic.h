#pragma once

#include "ui/controls/ZELButtonStyleBase.h"

/** The raised looks: a soft two-layer shadow behind the button, a body filled with a gradient
    that follows the state, a 1-px outline and the content on top. The shadow renders only when
    the body's outline or the mode changes. */

/** A pill with the button's text (style 0, the default of every button). */
class ZELBS_NeumorphicText : public ZELButtonStyleBase
{
public:
    explicit ZELBS_NeumorphicText (ZELButton* owner);
    ~ZELBS_NeumorphicText() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }

    juce::Path mBodyPath;

protected:
    /** The colours of the lit (on and pressed) states: the pressed gradient runs first to second,
        the on gradient second to first. */
    struct Accent
    {
        juce::Colour first, second, onOutlineFrom, onOutlineTo, pressedOutline;
    };

    Accent mAccent;

    /** Draws what sits on the body: the text, centred. */
    virtual void paintContent (juce::Graphics& g, bool highlighted, bool down);
};

/** Style 1: the text pill lit in red. */
class ZELBS_NeumorphicTextRed : public ZELBS_NeumorphicText
{
public:
    explicit ZELBS_NeumorphicTextRed (ZELButton* owner);
};

/** Style 2: the text pill with an indicator lamp beside the text (on the right when the spare
    flag is set), lit while on; shadow mode 15. */
class ZELBS_NeumorphicTextAlt1 : public ZELBS_NeumorphicText
{
public:
    explicit ZELBS_NeumorphicTextAlt1 (ZELButton* owner);

protected:
    void paintContent (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 3: the text pill on a deeper shadow (mode 12). */
class ZELBS_NeumorphicTextAlt2 : public ZELBS_NeumorphicText
{
public:
    explicit ZELBS_NeumorphicTextAlt2 (ZELButton* owner);
};

/** Style 4: a rounded body (corner 4) with vertical gradients, normal or dark, showing the first
    icon when it has one, else the text; shadow mode 20 (hidden while disabled). */
class ZELBS_NeumorphicV2 : public ZELButtonStyleBase
{
public:
    explicit ZELBS_NeumorphicV2 (ZELButton* owner);
    ~ZELBS_NeumorphicV2() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

    juce::Path mBodyPath;
    bool mDarkVariation = false;
};

/** Style 13: an elliptical body with the first icon centred; the press is not shown. */
class ZELBS_NeumorphicSVG : public ZELButtonStyleBase
{
public:
    explicit ZELBS_NeumorphicSVG (ZELButton* owner);
    ~ZELBS_NeumorphicSVG() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;
    bool hasFixedSize() const override { return false; }
    /** Reported but never used: the style has no fixed size. */
    juce::Rectangle<int> getButtonSize() const override { return { 0, 0, 24, 24 }; }

    juce::Path mBodyPath;
};

/** Style 14: the icon body with an indicator lamp at its upper right, lit while on; shadow
    mode 15. */
class ZELBS_NeumorphicSVGAlt1 : public ZELBS_NeumorphicSVG
{
public:
    explicit ZELBS_NeumorphicSVGAlt1 (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};
