#pragma once

#include "managers/ZELModulationManager.h"
#include "managers/ZELModulationStates.h"
#include "ui/controls/ZELKnobLayerBase.h"

/** The upper layer of every rotary knob: the value track around the body, bright from the start
    of the range to the parameter's live value (value plus modulation) and dim from there to the
    end; a pointer from the body's edge out to the track at the knob's own value; and, when the
    container shows a connected modulator slot, the modulation amount and depth arcs with range
    ticks between the body and the track. The live value moves without the slider, so this is the
    layer a rotary group repaints every frame with a change.

    Angles run clockwise from 12 o'clock over the knob's rotary range. No end markers are drawn
    at the amount arcs' ends: their extent is not defined, and the ticks mark the same places.
    Message thread only (the modulation manager and the highlight state call on it). */
class ZELRotaryModulationRings : public ZELKnobLayerBase,
                                 public ZELModulationManager::Listener,
                                 public ZELModulationHighlightState::Listener
{
public:
    explicit ZELRotaryModulationRings (ZELParameterKnob* parameterKnob);
    ~ZELRotaryModulationRings() override;

    void modulatorsHighlightStateChanged() override;
    void connectionBypassStateChanged (int parameterIndex, int slot) override;

    void paint (juce::Graphics& g) override;

    void paintModulationAmount (juce::Graphics& g, bool bipolar, float radius, float amount, juce::Colour colour);
    void paintRangeIndicatorLine (juce::Graphics& g, bool bipolar, float radius, float amount, juce::Colour colour);

    /** The angle of a proportion of the rotary range, clamped to the range. */
    float angleOf (float proportion) const;

    // Set by the style factory.
    juce::Point<float> mCentre;
    float mModulationRingThickness = 0.0f;
    float mModulationRingGap = 0.0f;
    float mTrackThickness = 0.0f;
    float mKnobDiameter = 0.0f;
    float mTrackRadiusSetting = 0.0f;

    // Computed at the start of every paint.
    float mModulationRingRadius = 0.0f;
    float mTrackRadius = 0.0f;
    float mValueProportion = 0.0f;
    float mValueAngle = 0.0f;
    float mLiveAngle = 0.0f;
    juce::Path mTrackPath;

private:
    /** The modulator slot whose connection the rings show, or -1. */
    int getShownModulatorSlot() const;
    void paintModulationDisplay (juce::Graphics& g, ZELModulationManager& manager, int slot);
    void strokeArc (juce::Graphics& g, float radius, float fromProportion, float toProportion, float thickness,
                    juce::PathStrokeType::EndCapStyle ends);
    juce::Point<float> pointAt (float angle, float radius) const;

    ZELModulationManager* const mModulationManager;

    JUCE_DECLARE_NON_COPYABLE (ZELRotaryModulationRings)
};
