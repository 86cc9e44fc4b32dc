#pragma once

#include "managers/ZELModulationStates.h"
#include "ui/controls/ZELModulationAssignmentDropdown.h"
#include "ui/controls/ZELModulationSlider.h"
#include "ui/controls/ZELParameterControlBase.h"
#include "ui/controls/ZELParameterKnob.h"
#include "ui/controls/ZELParameterLabel.h"
#include "ui/controls/ZELPropertyLabel.h"
#include "ui/toolkit/ZELComponent.h"

#include <functional>

/** The unit a view places for one parameter: the knob, its name/value label, a hidden property
    label, and the modulation amount slider and assignment dropdown (hidden: nothing connects a
    modulator in this product). It takes its style's size and layout, shows the name when idle
    and the value while the pointer is on the unit, resets on a double-click on the knob, opens
    the parameter options menu on a popup-menu click anywhere on the unit, and once per frame
    repaints the knob's animated layers when the parameter's live value moved (with the cached
    image off while it moves).

    The container hears every mouse event of its children (it listens to each of them), so the
    event's component tells which child was pressed. A tooltip set on the container goes to the
    knob and the labels too: JUCE asks only the component under the pointer.

    Message thread only: mouse events, frames, bus messages and parameter notifications all
    arrive there. */
class ZELKnobContainer : public ZELComponent,
                         public ZELParameterControlBase,
                         public juce::SettableTooltipClient,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public ZELModulationHighlightState::Listener
{
public:
    explicit ZELKnobContainer (ZELProcessorInterface* processorInterface);
    ~ZELKnobContainer() override;

    /** Rebuilds the knob in the style, takes the style's size (keeping the position) and lays
        the children out. A style without a layer group is refused by the knob (logged) and
        the present look stays. */
    void setKnobStyle (ZELParameterKnobStyle style);

    void setSelectedMacro();
    void setSelectedModMatrixParameter();

    /** Also hands the text to the knob and the labels. */
    void setTooltip (const juce::String& newTooltip) override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void onVBlankCallback() override;
    void messageReceived (const ZELMessage* message) override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateDisplayedModulators() override;
    void connectedParameterChanged() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void modulatorsHighlightStateChanged() override { updateDisplayedModulators(); }

    /** Whether the per-frame refresh has the cached image switched off (the value is moving). */
    bool isImageBufferingSuspended() const noexcept { return mBufferingSuspended; }

    //==============================================================================
    ZELParameterKnob mKnob;
    std::unique_ptr<ZELPropertyLabel> mPropertyLabel;
    std::unique_ptr<ZELParameterLabel> mParameterLabel;
    std::unique_ptr<ZELModulationSlider> mModSlider;
    std::unique_ptr<ZELModulationAssignmentDropdown> mModAssignmentDropdown;
    ZELParameterKnob* mRandomizationSlider = nullptr;   // a companion control; none here
    int mMacroIndex = -1;
    bool mIsShowingCustomModChange = false;
    std::function<void()> onMouseEnter, onMouseExit;
    juce::Colour mBackdropColour;

private:
    using ZELParameterControlBase::mProcessorInterface;

    ZELModulationManager* getModulationManager() const;
    void showLabel (ZELParameterLabel::DisplayValueType type, int slot = -1, float amount = 1.0f);
    bool isLabelEditing() const;
    bool isEventInside (const juce::MouseEvent& e, const juce::Component* component) const;
    /** Hovered or dragged (with children), the modulation slider and dropdown not, the label
        not being edited: the label may show the value. */
    bool shouldShowValue() const;

    bool mBufferingSuspended = false;

    JUCE_DECLARE_NON_COPYABLE (ZELKnobContainer)
};
