#pragma once

#include "managers/ZELModulationStates.h"
#include "parameters/ZELParamInfo.h"
#include "core/ZELMessageManager.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZELModulationManager;
class ZELParameter;

/** The small ring beside a knob that edits how strongly the displayed modulator slot moves the
    parameter (the amount, -1..1) and, for a connection whose amount is itself modulated, the
    depth range. A relative control: every drag starts from the stored amount whatever the ring
    showed, the slider itself returning to 0 between drags. Its right-click menu switches the
    connection between unipolar and bipolar and between active and bypassed, and removes it.

    Its owner (the knob container) binds it to the amount property of the slot and shows it only
    while the slot is connected; this product has no modulation source, so it stays hidden.
    Message thread only. */
class ZELModulationSlider : public juce::Slider,
                            public ZELValueTreeControlBase,
                            public juce::DragAndDropTarget,
                            public ZELMessageListener,
                            public ZELModulationHighlightState::Listener
{
public:
    ZELModulationSlider (ZELProcessorInterface* processorInterface, juce::Component* ownerContainer);
    ~ZELModulationSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void modulatorsHighlightStateChanged() override { repaint(); }
    void updateFromValueTree (const juce::Identifier&) override {}

    /** The modulator whose highlight the slider controls: the slot, or for a depth-modulated
        connection edited on its inner ring, the depth modulator (-1 here). */
    int getModIDForCurrentState();

    /** Whether the graph reports a connection into the parameter's channel for the slot. */
    bool isDepthModulated();

    /** The modulator of a depth-modulated connection's depth (-1 here: no source names one). */
    int getDepthModulator() const;

    /** One ring: a 300-degree track open at the bottom, the value arc from the top (or both
        ways from the top when bipolar) and a tick from the centre clipped to the band. */
    static void paintRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion, float thickness, bool bipolar,
                           juce::Colour trackColour, juce::Colour valueColour, juce::Colour tickColour);

    float mDragStartValue = 0.0f;
    float mDepthRangeAtDragStart = 0.0f;
    float mAmountAtDragStart = 0.0f;
    int mModulatorSlot = -1;
    int mParameterIndex = -1;
    bool mIsDragging = false;
    bool mIsMenuOpen = false;
    bool mShiftHeld = false;
    juce::Component* mOwnerContainer = nullptr;

private:
    ZELModulationManager* getModulationManager() const;
    ZELParameter* getParameter() const;
    juce::ValueTree getNodeTree() const;
    void writeProperty (ZELParamInfo::ModulatorPropertyType type, float value);
    float readProperty (ZELParamInfo::ModulatorPropertyType type) const;
    void showMenu (const juce::MouseEvent&);

    /** Carries out the right-click menu's choice (0: dismissed) once it has closed. */
    void menuClosed (int choice);

    /** Asks for the panel of a modulator ("SHOW_MODULATOR_QUICK_VIEW") when the graph has the
        modulation source node. */
    void showModulatorPanel (int modulator);
    void unhighlight();

    ZELProcessorInterface* const mInterface;

    JUCE_DECLARE_NON_COPYABLE (ZELModulationSlider)
};
