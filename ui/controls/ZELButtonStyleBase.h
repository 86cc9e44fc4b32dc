#pragma once

#include "ui/toolkit/ZELComponentShadow.h"
#include "ui/toolkit/ZELSvg.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZELButton;

/** The 41 button looks; each value names one painter class (ZELButtonStyleTable holds the rows).
    Values above 40 name no painter: ZELButton::setButtonStyle keeps the one it has. */
enum class ZELButtonStyle : int
{
    NeumorphicText = 0,
    NeumorphicTextRed,
    NeumorphicTextAlt1,
    NeumorphicTextAlt2,
    NeumorphicV2,
    FlatSVG,
    FlatSVGAlt,
    FlatSVGFill,
    FlatSVGBackplate,
    FlatSVGPrimaryColor,
    FlatDualSVG,
    FlatSVGText,
    FlatStroke,
    NeumorphicSVG,
    NeumorphicSVGAlt1,
    TextOne,
    TextOneLabelled,
    TextTwo,
    MiniRadioWithText,
    ActionableIssuePanelButton,
    CheckBox,
    PresetBrowserTag,
    PresetBrowserRow,
    PackBrowserRow,
    EngineTabs,
    VerticalPill,
    Skarn_MBWidgetTab,
    Lumerin_InstrumentTabButton,
    Lumerin_LeftBarNavButton,
    Lumerin_InstrumentPowerButton,
    Lumerin_CurveCursorModeButton,
    Lumerin_MBWidgetTab,
    Lumerin_DistortionTabLeft,
    Lumerin_DistortionTabRight,
    Lumerin_TextAndSVGCentered,
    Lumerin_OnlineOfflineButton,
    Lumerin_ContentPopupRow,
    Lumerin_TagChoicePresetPopup,
    HestalTab,
    HestalText,
    HestalPrimary
};

/** The painter of a ZELButton: the button forwards every paint to it and tells it when it was
    resized. A painter owns what it draws with (colours, two icons, a font, a shadow of its own)
    and is replaced whole when the button's look changes; creators set these members directly
    after the button made the painter. Concrete styles call this constructor first, then change
    what they need. Message thread only. */
class ZELButtonStyleBase
{
public:
    /** Four colours of a state-coloured look, ordered off, off-hover, on, on-hover. */
    struct ZELButtonColors
    {
        juce::Colour off, offHover, on, onHover;

        /** The colour for the button's toggle state and mouse state: a press previews the state it
            leads to (on: off-hover, off: on-hover); hovering a button that does not toggle on click
            shows the on colour. */
        juce::Colour getColour (const ZELButton* button, bool highlighted, bool down) const;

        /** off or on by the toggle state, their hover colours while highlighted; presses ignored. */
        juce::Colour getToggleColour (bool toggled, bool highlighted) const;
    };

    explicit ZELButtonStyleBase (ZELButton* owner);
    virtual ~ZELButtonStyleBase();

    /** Draws the owning button into its local bounds. */
    virtual void paint (juce::Graphics& g, bool highlighted, bool down) = 0;
    /** Told after the owning button was resized. */
    virtual void resized() {}
    virtual bool hasFixedSize() const { return false; }
    /** The fixed size (only width and height count). */
    virtual juce::Rectangle<int> getButtonSize() const { return {}; }
    /** The label of the labelled text style; others ignore it. */
    virtual void setLabel (juce::String, juce::Colour) {}

    ZELButtonColors mColours;
    ZELSvg mIcon1, mIcon2;
    ZELButton* const mButton;
    juce::Font mFont;
    juce::Justification mJustification { juce::Justification::centred };
    std::unique_ptr<ZELComponentShadow> mShadow;
    bool mSpareFlag = false;
    float mCornerRadius = 0.0f;

protected:
    // Shared by the painters.
    int getWidth() const;
    int getHeight() const;
    juce::String getText() const;
    bool isToggled() const;

    /** Attaches the shadow to the button and sets it up: on or off, hidden while the button or an
        ancestor is disabled, in this mode. */
    void attachShadow (bool enabled, int mode);

    /** Whether the first icon holds a document. */
    bool hasIcon() const { return mIcon1.getSvgText().isNotEmpty(); }

    /** Draws the icon at its natural size centred on the point (the icon's own rotation applies). */
    static void drawIconAt (juce::Graphics& g, const ZELSvg& icon, juce::Point<float> centre);

private:
    JUCE_DECLARE_NON_COPYABLE (ZELButtonStyleBase)
};
