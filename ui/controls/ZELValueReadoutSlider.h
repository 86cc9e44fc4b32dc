#pragma once

#include "ui/controls/ZELLabel.h"
#include "ui/controls/ZELModulationContainer.h"
#include "ui/controls/ZELParameterControlBase.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

/** A control that reads as a line of text, "Attack  5.00 ms": a vertical drag changes the value
    (250 px over the whole range), a click opens an editor for a typed value, a double-click
    resets it, a right-click offers "Reset" and "Lock"/"Unlock" (the options menu for a
    parameter). It is bound to a node property or to a host parameter; bound to a modulatable
    parameter it lies under a modulation layer that takes Command-clicks and modulation drops.

    Message thread only: the bases deliver their notifications there. */
class ZELValueReadoutSlider : public ZELComponent,
                              public juce::Label::Listener,
                              public juce::Slider::Listener,
                              public ZELParameterControlBase,
                              public ZELValueTreeControlBase
{
public:
    /** Draws the slider as the label and the value text. */
    class ZELLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ZELLookAndFeel (ZELValueReadoutSlider* owner);

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float startAngle, float endAngle, juce::Slider&) override;

        /** The text drawRotarySlider lays out for a value. */
        juce::AttributedString createText (float value);

        static juce::String defaultValueToText (float value, bool withUnit);
        /** The leading number; text without one ("abc", "nan", "inf") reads as 0. */
        static float defaultTextToValue (const juce::String& text);

        juce::Font mFont;
        juce::Colour mTextColour;
        juce::Colour mBaseColour;
        juce::String mLabelText;
        juce::Colour mLabelColour;
        ZELValueReadoutSlider* mOwner;
        int mJustification = juce::Justification::centred;
        std::function<juce::String (float, bool)> mValueToText;
        std::function<float (const juce::String&)> mTextToValue;
        bool mLabelAfterValue = false;
        juce::String mSeparator { "  " };
        bool mShowLockState = true;
    };

    explicit ZELValueReadoutSlider (ZELProcessorInterface* processorInterface);
    ~ZELValueReadoutSlider() override;

    void setMappingType (std::function<juce::String (float, bool)> valueToText, std::function<float (const juce::String&)> textToValue);
    void setFont (const juce::Font& font);

    /** Whether the bound property or parameter is locked in the session. */
    bool isLocked();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void connectedParameterChanged() override;
    void updateParameterMapping() override;
    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromValueTree (const juce::Identifier& property) override;
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Returns the value to its default (made legal for the range) through the property. */
    void resetToDefault();

    std::unique_ptr<ZELLabel> mLabel;
    juce::Slider mSlider;
    ZELLookAndFeel mLookAndFeel { this };
    std::unique_ptr<ZELModulationContainer> mModulationContainer;
    bool mDrawBackground = false;
    float mDefaultValue = 0.0f;
    bool mHasDefaultValue = false;

private:
    ZELSessionInfo* getSessionInfo() const;

    bool isBoundToProperty() const { return ! mPropertyID.isNull(); }
    int firstNodeId() const { return mNodeIDs.isEmpty() ? 0 : mNodeIDs.getFirst(); }
    void showPropertyMenu (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE (ZELValueReadoutSlider)
};
