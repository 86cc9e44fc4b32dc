#pragma once

#include "ui/controls/ZELButtonStyleBase.h"
#include "ui/controls/ZELParameterControlBase.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

/** The system's only button: a text button that toggles on the mouse-down of a click, writes its
    state to a host parameter or to a bool property (session, global settings or a graph node),
    follows that target back, and leaves every pixel to its painter, a ZELButtonStyleBase chosen
    by a ZELButtonStyle value. Unbound, its effect is its onClick.

    A click in order: a popup-menu click (ZELMouseHelpers) goes to mOnPopupMenuClick when set, a
    Command click to mOnCommandClick when set; otherwise the button clicks (a right click without
    its handler clicks too). clicked() then writes: inside the processor's fade when
    mFadeAroundChange is set, with mOnFadedChange run after the write; the written value is the
    toggle state, inverted by mInvert.

    Creators set the public members, the painter's icons, colours and font directly. Message
    thread only (parameter changes reach it there through its listener bases). */
class ZELButton : public juce::TextButton,
                  public ZELParameterControlBase,
                  public ZELValueTreeControlBase
{
public:
    using MouseHandler = std::function<void (const juce::MouseEvent&)>;

    explicit ZELButton (ZELProcessorInterface* processorInterface);
    ~ZELButton() override;

    /** Replaces the painter by a new one of the value's style; the value already set does
        nothing (icons set on the painter survive), a value above 40 keeps the painter. Then
        lays the button out again and repaints. The flag is not used. */
    void setButtonStyle (ZELButtonStyle style, bool unused = false);

    /** Installs a painter built by the caller (the preset bar's name button, the issue cards),
        recorded as the given value; then lays the button out again and repaints. */
    void setButtonStyleObject (std::unique_ptr<ZELButtonStyleBase> style, ZELButtonStyle value);

    ZELButtonStyleBase& getButtonStyle() const noexcept { return *mButtonStyle; }
    ZELButtonStyle getButtonStyleValue() const noexcept { return mButtonStyleValue; }

    /** The processor interface given to the constructor. */
    ZELProcessorInterface* getProcessorInterface() const noexcept { return ZELParameterControlBase::mProcessorInterface; }

    // juce::Button
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

    // Bindings
    void connectedParameterChanged() override;
    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromValueTree (const juce::Identifier& property) override;

    MouseHandler mOnDoubleClick;
    MouseHandler mOnPopupMenuClick;      // takes over right clicks and Ctrl + left clicks
    MouseHandler mOnCommandClick;        // takes over clicks with Command (Ctrl) down
    std::function<void()> mOnFadedChange;   // inside the fade of a click, after the write
    std::function<void()> mOnToggleRefresh; // after the toggle state followed the target
    float mIconAngleOn = 0.0f;           // radians, the first icon's rotation while on
    float mIconAngleOff = 0.0f;          // ... while off
    bool mFadeAroundChange = false;
    bool mInvert = false;                // the stored value is the inverse of the toggle state
    bool mSuppressClickOnDoubleClick = false;

private:
    /** Sets the toggle state from a bound value without a click or a state message. */
    void followTarget (bool targetIsOn);

    ZELButtonStyle mButtonStyleValue = ZELButtonStyle::NeumorphicText;
    std::unique_ptr<ZELButtonStyleBase> mButtonStyle;

    JUCE_DECLARE_NON_COPYABLE (ZELButton)
};
