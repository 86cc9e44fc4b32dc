#pragma once

#include "ui/controls/ZELButtonStyleBase.h"
#include "ui/toolkit/ZELNewShadows.h"

/** Fifteen looks drawn for the sibling products' interfaces, kept so that the shared style table
    is complete. Nothing in this product selects them; each paints as its row describes. The
    colour sets are ordered off, off-hover, on, on-hover. */

/** Style 26: a multiband-widget tab whose position (0 to 6) picks the rounded corners:
    0 none, 1 top-left, 2 top-right, 3 both top, 4 bottom-left, 5 bottom-right, 6 all. */
class ZELBSSkarn_MBWidgetTab : public ZELButtonStyleBase
{
public:
    explicit ZELBSSkarn_MBWidgetTab (ZELButton* owner);
    ~ZELBSSkarn_MBWidgetTab() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    int mTabPosition = 0;
    bool mFlag = false;
};

/** Style 27: an instrument tab, the icon above the text. */
class ZELBSLumerin_InstrumentTabButton : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_InstrumentTabButton (ZELButton* owner);
    ~ZELBSLumerin_InstrumentTabButton() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
};

/** Style 28: a left-bar navigation button; its outline changes for texts holding "Play" or
    "Stream". Not buffered to an image. */
class ZELBSLumerin_LeftBarNavButton : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_LeftBarNavButton (ZELButton* owner);
    ~ZELBSLumerin_LeftBarNavButton() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }

    bool mModeFlag = false;
    ZELNewShadows mShadows;
};

/** Style 29: an instrument power switch. */
class ZELBSLumerin_InstrumentPowerButton : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_InstrumentPowerButton (ZELButton* owner);
    ~ZELBSLumerin_InstrumentPowerButton() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    bool mTopLeftRounded = true;
};

/** Style 30: a curve cursor-mode icon button on a shadow (mode 19). */
class ZELBSLumerin_CurveCursorModeButton : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_CurveCursorModeButton (ZELButton* owner);
    ~ZELBSLumerin_CurveCursorModeButton() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 31: one segment of a three-part tab bar: position 0 left, 1 middle, 2 right. */
class ZELBSLumerin_MBWidgetTab : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_MBWidgetTab (ZELButton* owner);
    ~ZELBSLumerin_MBWidgetTab() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    int mTabPosition = 0;
    bool mFlag = false;
};

/** Style 32: the left tab of a pair, its right edge slanted and curved. */
class ZELBSLumerin_DistortionTabLeft : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_DistortionTabLeft (ZELButton* owner);
    ~ZELBSLumerin_DistortionTabLeft() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 33: the right tab of the pair, its left edge slanted and curved. */
class ZELBSLumerin_DistortionTabRight : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_DistortionTabRight (ZELButton* owner);
    ~ZELBSLumerin_DistortionTabRight() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 34: the icon and the text side by side, centred as one group (or stacked). */
class ZELBSLumerin_TextAndSVGCentered : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_TextAndSVGCentered (ZELButton* owner);
    ~ZELBSLumerin_TextAndSVGCentered() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    float mGap = 7.0f;
    float mShift = 8.17f;
    bool mStacked = false;
};

/** Style 35: a two-segment "Local" / "Cloud" switch; the online segment is selected while on. */
class ZELBSLumerin_OnlineOfflineButton : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_OnlineOfflineButton (ZELButton* owner);
    ~ZELBSLumerin_OnlineOfflineButton() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    ZELSvg mOfflineIcon, mOnlineIcon, mOfflineTab, mOnlineTab;
};

/** Style 36: a row of a pop-up list. */
class ZELBSLumerin_ContentPopupRow : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_ContentPopupRow (ZELButton* owner);
    ~ZELBSLumerin_ContentPopupRow() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 37: a pop-up opener, a MONO_900 pill of 124 x 30 with the text and a down arrow,
    whatever the button's size (the size is reported, never taken). */
class ZELBSLumerin_TagChoicePresetPopup : public ZELButtonStyleBase
{
public:
    explicit ZELBSLumerin_TagChoicePresetPopup (ZELButton* owner);
    ~ZELBSLumerin_TagChoicePresetPopup() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    juce::Rectangle<int> getButtonSize() const override { return { 0, 0, 124, 30 }; }

    ZELSvg mArrow;
};

/** Style 38: a tab of the partner collaboration line; on while toggled or pressed. */
class ZELBS_HestalTab : public ZELButtonStyleBase
{
public:
    explicit ZELBS_HestalTab (ZELButton* owner);
    ~ZELBS_HestalTab() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }
};

/** Style 39: upper-case text of the partner line; on while toggled or pressed. */
class ZELBS_HestalText : public ZELButtonStyleBase
{
public:
    explicit ZELBS_HestalText (ZELButton* owner);
    ~ZELBS_HestalText() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }
};

/** Style 40: the primary button of the partner line, with an optional icon. */
class ZELBS_HestalPrimary : public ZELButtonStyleBase
{
public:
    explicit ZELBS_HestalPrimary (ZELButton* owner);
    ~ZELBS_HestalPrimary() override;
    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }
};
