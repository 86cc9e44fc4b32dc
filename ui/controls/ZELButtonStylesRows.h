#pragma once

#include "ui/controls/ZELButtonStyleBase.h"

/** Rows, tags, check boxes, radios, tabs and pills: the remaining looks of the system's widget
    set. Only the issue-card button (style 19) is in use; the others complete the style table. */

/** Style 19: a button of an issue card, laid side by side along the card's bottom edge. Its top
    corners are square; the card rounds the bottom-left corner of its first button and the
    bottom-right corner of its last. Active (hovered or pressed): PURPS_200 with MONO_000 text;
    otherwise MONO_900 with MONO_100 text, in INTERTEXT_LG. It never toggles. */
class ZELBS_ActionableIssuePanelButton : public ZELButtonStyleBase
{
public:
    explicit ZELBS_ActionableIssuePanelButton (ZELButton* owner);
    ~ZELBS_ActionableIssuePanelButton() override;

    void paint (juce::Graphics& g, bool highlighted, bool down) override;

    bool mRoundBottomLeft = false;
    bool mRoundBottomRight = false;
};

/** Style 18: a small radio dot followed by the text. */
class ZELBS_MiniRadioWithText : public ZELButtonStyleBase
{
public:
    explicit ZELBS_MiniRadioWithText (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    bool hasFixedSize() const override { return false; }
    juce::Rectangle<int> getButtonSize() const override { return {}; }
};

/** Style 20: a 16 x 16 box (with the check mark while on) followed by the text. */
class ZELBS_CheckBox : public ZELButtonStyleBase
{
public:
    explicit ZELBS_CheckBox (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 21: a tag pill; a press previews the other state. */
class ZELBS_PresetBrowserTag : public ZELButtonStyleBase
{
public:
    explicit ZELBS_PresetBrowserTag (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 22: a list row, lit while toggled, outlined while hovered. */
class ZELBS_PresetBrowserRow : public ZELButtonStyleBase
{
public:
    explicit ZELBS_PresetBrowserRow (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** Style 23: a pack card with its icon and capitalised name, on a shadow (mode 19). */
class ZELBS_PackBrowserRow : public ZELButtonStyleBase
{
public:
    explicit ZELBS_PackBrowserRow (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;
};

/** Style 24: an engine tab with an optional icon before its text. */
class ZELBS_EngineTabs : public ZELButtonStyleBase
{
public:
    explicit ZELBS_EngineTabs (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

    juce::Path mPath;
};

/** Style 25: a vertical pill outlined in the state colour, its text reading from bottom to top. */
class ZELBS_VerticalPill : public ZELButtonStyleBase
{
public:
    explicit ZELBS_VerticalPill (ZELButton* owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};
