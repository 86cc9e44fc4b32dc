#pragma once

#include "ui/controls/ZELButtonStyleBase.h"

/** The flat looks: no raised body and no shadow; the first icon (and for some a plate, a circle
    or the text) recoloured by the state. Recolouring is cached by the icon, so a paint in an
    unchanged state rebuilds nothing. */

/** Style 5: the first icon alone, off / off-hover / on / on-hover; presses are not shown. The
    dropdowns' arrows, the preset bar's icons. */
class ZELBS_FlatSVG : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatSVG (ZELButton* owner);
    ~ZELBS_FlatSVG() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 6: as style 5 in yellow when on, and a press shows the on-hover colour whatever the
    state. */
class ZELBS_FlatSVGAlt : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatSVGAlt (ZELButton* owner);
    ~ZELBS_FlatSVGAlt() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 7: a filled circle in the state colour with the icon on it in MONO_000. */
class ZELBS_FlatSVGFill : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatSVGFill (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 8: a rounded plate (corner 4) in the state colour, the icon centred on it in MONO_000. */
class ZELBS_FlatSVGBackplate : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatSVGBackplate (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 9: style 5 in the accent colour while off and grey while on. */
class ZELBS_FlatSVGPrimaryColor : public ZELBS_FlatSVG
{
public:
    explicit ZELBS_FlatSVGPrimaryColor (ZELButton* owner);
};

/** Style 10: the first icon while off, the second while on, in the state colour. */
class ZELBS_FlatDualSVG : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatDualSVG (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 11: the icon (centred in the left square) followed by the text, both in the state
    colour. */
class ZELBS_FlatSVGText : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatSVGText (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 12: a rounded outline (corner 7) in the state colour around an optional icon and the
    text, which are centred together. */
class ZELBS_FlatStroke : public ZELButtonStyleBase
{
public:
    explicit ZELBS_FlatStroke (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    float mGap = 6.0f;   // between the icon and the text
};
