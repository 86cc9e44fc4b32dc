/*
 * Draws a rotary knob's upper layer and repaints it when the modulation system reports a change.
 * paint first recomputes the value angle, the live angle and the ring radius. If
 * getShownModulatorSlot finds a connected modulator slot, it draws the amount, depth and tick arcs
 * through paintModulationDisplay. It then draws the track, the pointer and any randomisation band
 * over them. Every arc goes through strokeArc and angleOf, which turn proportions of the rotary
 * range into angles clamped to that range. The public paint helpers read fields that paint sets,
 * so they rely on paint having run first.
 */
#include "ui/controls/ZELRotaryModulationRings.h"

#include "constants/ZELInterfaceColors.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "parameters/ZELParameter.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELParameterKnob.h"

namespace Colors = ZELInterfaceDefines::Colors;

ZELRotaryModulationRings::ZELRotaryModulationRings (ZELParameterKnob* parameterKnob)
    : ZELKnobLayerBase (parameterKnob),
      ZELModulationManager::Listener (parameterKnob->mProcessorInterface),
      ZELModulationHighlightState::Listener (parameterKnob->mProcessorInterface),
      mModulationManager (parameterKnob->mProcessorInterface != nullptr ? parameterKnob->mProcessorInterface->getModulationManager() : nullptr)
{
    // The manager's listener base does not add itself.
    if (mModulationManager != nullptr)
    {
        // Removing first means a listener that is already registered is not added a second time.
        mModulationManager->removeListener (this);
        mModulationManager->addListener (this);
    }
}

ZELRotaryModulationRings::~ZELRotaryModulationRings() = default;

// A highlight change can change the colour pair each slot uses, so the whole layer repaints.
void ZELRotaryModulationRings::modulatorsHighlightStateChanged()
{
    repaint();
}

void ZELRotaryModulationRings::connectionBypassStateChanged (int parameterIndex, int slot)
{
    // Only a bypass change on this knob's parameter and its displayed slot changes what is drawn;
    // all others are ignored.
    if (parameterIndex == mParameterKnob->mParameterIndex && slot == mParameterKnob->getDisplayedModulatorSlot())
        repaint();
}

float ZELRotaryModulationRings::angleOf (float proportion) const
{
    // Linear map that is then clamped. For example, with start -2.5 and end 2.5 rad, proportion
    // 0.75 gives 1.25 rad, while 1.2 would give 3.5 and clamps to 2.5.
    const auto rotary = mParameterKnob->getRotaryParameters();
    return juce::jlimit (rotary.startAngleRadians, rotary.endAngleRadians,
                         rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians));
}

juce::Point<float> ZELRotaryModulationRings::pointAt (float angle, float radius) const
{
    // Angle 0 points straight up and grows clockwise, because screen y grows downward. For
    // example, angle π/2 at radius 10 gives the centre plus (10, 0).
    return { mCentre.x + radius * std::sin (angle), mCentre.y - radius * std::cos (angle) };
}

void ZELRotaryModulationRings::strokeArc (juce::Graphics& g, float radius, float fromProportion, float toProportion,
                                          float thickness, juce::PathStrokeType::EndCapStyle ends)
{
    juce::Path arc;
    // addCentredArc measures angles clockwise from 12 o'clock, which matches pointAt. The final
    // true starts a new sub-path.
    arc.addCentredArc (mCentre.x, mCentre.y, radius, radius, 0.0f, angleOf (fromProportion), angleOf (toProportion), true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, ends));
}

int ZELRotaryModulationRings::getShownModulatorSlot() const
{
    const auto& knob = *mParameterKnob;

    // Without a connected knob, a parameter, an owner container or a manager there is nothing to
    // show, so -1 turns the modulation display off.
    if (! knob.mIsConnected || knob.mParameter == nullptr || knob.mOwnerContainer == nullptr || mModulationManager == nullptr)
        return -1;

    const auto& info = knob.mParameter->getParamInfo();
    const auto slot = knob.getDisplayedModulatorSlot();
    auto* graph = knob.mProcessorInterface->getAudioGraphManagerInterface();

    // The slot is shown only if the modulator node feeds this parameter's channel for it, which is
    // modulationChannelBase + slot on the parameter's node.
    if (! info.isModulatable || slot < 0 || graph == nullptr
        || ! graph->connectionExists (ZELModulationManager::modulatorNodeID, 0, info.nodeId, info.modulationChannelBase + slot))
        return -1;

    return slot;
}

void ZELRotaryModulationRings::paint (juce::Graphics& g)
{
    auto& knob = *mParameterKnob;

    // Recomputed on every paint; the amount and tick helpers below read this proportion.
    mValueProportion = (float) knob.valueToProportionOfLength (knob.getValue());
    mValueAngle = angleOf (mValueProportion);

    // A disconnected knob has no live value, so the track follows the slider value instead.
    const auto liveProportion = knob.mIsConnected ? ZELControlValues::getLiveValue (knob.mProcessorInterface, knob.mParameterIndex)
                                                  : mValueProportion;
    mLiveAngle = angleOf (liveProportion);

    // The ring's centre line sits just outside the body. For example, MacroSmall's thickness 3,
    // diameter 60 and gap 1 give 1.5 + 30 + 1 = 32.5.
    mModulationRingRadius = mModulationRingThickness * 0.5f + mKnobDiameter * 0.5f + mModulationRingGap;
    mTrackRadius = mTrackRadiusSetting;

    const auto slot = getShownModulatorSlot();

    // Modulation arcs are drawn first, so the track and pointer paint over them.
    if (slot >= 0)
        paintModulationDisplay (g, *mModulationManager, slot);

    const juce::PathStrokeType trackStroke (mTrackThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    const auto rotary = knob.getRotaryParameters();

    mTrackPath.clear();
    // The dim part runs from the live angle to the end of the range; the bright part then covers
    // the start up to the live angle.
    mTrackPath.addCentredArc (mCentre.x, mCentre.y, mTrackRadius, mTrackRadius, 0.0f, mLiveAngle, rotary.endAngleRadians, true);
    g.setColour (Colors::MONO_400);
    g.strokePath (mTrackPath, trackStroke);

    juce::Path bright;
    bright.addCentredArc (mCentre.x, mCentre.y, mTrackRadius, mTrackRadius, 0.0f, rotary.startAngleRadians, mLiveAngle, true);
    g.setColour (Colors::MONO_200);
    g.strokePath (bright, trackStroke);

    juce::Path pointer;
    // The pointer follows the slider value, not the live value, so it stays put while modulation
    // moves the bright track.
    pointer.startNewSubPath (pointAt (mValueAngle, mKnobDiameter * 0.5f));
    pointer.lineTo (pointAt (mValueAngle, mTrackRadius + mTrackThickness * 0.5f));
    g.strokePath (pointer, juce::PathStrokeType (mTrackThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // A randomisation companion draws a band centred on the live proportion; a range of zero draws
    // nothing. For example, live 0.5 and range 0.2 span 0.4 to 0.6.
    if (auto* companion = knob.mRandomizationSlider; companion != nullptr && companion->mParameter != nullptr)
    {
        const auto companionLive = ZELControlValues::getLiveValue (companion->mProcessorInterface, companion->mParameterIndex);
        const auto range = (float) companion->mParameter->mapValue (companionLive);

        if (range != 0.0f)
        {
            g.setColour (Colors::MONO_000.withAlpha ((juce::uint8) 0xe6));
            juce::Path randomRange;
            randomRange.addCentredArc (mCentre.x, mCentre.y, mTrackRadius, mTrackRadius, 0.0f,
                                       angleOf (liveProportion - range * 0.5f), angleOf (liveProportion + range * 0.5f), true);
            g.strokePath (randomRange, trackStroke);
        }
    }
}

void ZELRotaryModulationRings::paintModulationDisplay (juce::Graphics& g, ZELModulationManager& manager, int slot)
{
    const auto parameterIndex = mParameterKnob->mParameterIndex;
    const auto& info = mParameterKnob->mParameter->getParamInfo();
    auto* graph = mParameterKnob->mProcessorInterface->getAudioGraphManagerInterface();
    const auto& colours = manager.getModulatorColours();   // highlighted, normal and bypassed pairs

    const auto bipolar = manager.isModulationBiPolar (parameterIndex, slot);
    auto amount = juce::jlimit (-1.0f, 1.0f, manager.getModulationAmount (parameterIndex, slot));
    auto depth = juce::jlimit (-1.0f, 1.0f, manager.getDepthModulationRange (parameterIndex, slot));

    // Bipolar amounts are doubled here and halved where they are drawn, so each side of the value
    // gets the full clamped amount. For example, 0.3 becomes 0.6 and spans value ± 0.3.
    if (bipolar)
        amount *= 2.0f;

    const auto& highlight = manager.getHighlightState();
    // A modulator that is highlighted explicitly wins over the default one; a negative result
    // means none.
    const auto active = highlight.mHighlightedModulator >= 0 ? highlight.mHighlightedModulator : highlight.mDefaultHighlightedModulator;
    const auto bypassed = manager.isModulationBypassed (parameterIndex, slot);
    const auto radius = mModulationRingRadius;
    const auto p = mValueProportion;

    // Depth arcs and ticks appear only when something also drives the destination channel itself;
    // otherwise only the amount arc is drawn.
    if (graph->destinationContainsAnyConnections (info.nodeId, info.modulationChannelBase + slot))
    {
        if (bipolar)
            depth *= 2.0f;

        // Colours come in pairs: 0 highlighted, 2 normal, 4 bypassed, and pair + 1 is the depth
        // colour. Here, with no active modulator, the slot uses the highlighted pair.
        const auto pair = bypassed ? 4 : (active == slot || active < 0 ? 0 : 2);
        paintModulationAmount (g, bipolar, radius, amount, colours[(size_t) pair]);

        g.setColour (colours[(size_t) pair + 1]);

        if (bipolar)
        {
            // Bipolar depth extends outward from both ends of the amount arc, each end by half the
            // doubled depth.
            strokeArc (g, radius, p + amount * 0.5f, p + amount * 0.5f + depth * 0.5f, mModulationRingThickness, juce::PathStrokeType::butt);
            strokeArc (g, radius, p - amount * 0.5f, p - amount * 0.5f - depth * 0.5f, mModulationRingThickness, juce::PathStrokeType::butt);
        }
        else
        {
            strokeArc (g, radius, p + amount, p + amount + depth, mModulationRingThickness, juce::PathStrokeType::butt);
        }

        const juce::Colour tickColour (0x801e1e1e);
        paintRangeIndicatorLine (g, bipolar, radius, amount, tickColour);
        // Ticks mark the end of the amount arc and the end of amount plus depth.
        paintRangeIndicatorLine (g, bipolar, radius, depth + amount, tickColour);
    }
    else
    {
        const auto pair = bypassed ? 4 : (active == slot ? 0 : 2);
        paintModulationAmount (g, bipolar, radius, amount, colours[(size_t) pair]);
    }
}

void ZELRotaryModulationRings::paintModulationAmount (juce::Graphics& g, bool bipolar, float radius, float amount, juce::Colour colour)
{
    // A bipolar arc is centred on the value: value 0.5 with doubled amount 0.6 gives 0.2 to 0.8. A
    // unipolar arc starts at the value.
    const auto from = mValueProportion - (bipolar ? amount * 0.5f : 0.0f);
    g.setColour (colour);
    strokeArc (g, radius, from, from + amount, mModulationRingThickness, juce::PathStrokeType::butt);
}

void ZELRotaryModulationRings::paintRangeIndicatorLine (juce::Graphics& g, bool bipolar, float radius, float amount, juce::Colour colour)
{
    g.setColour (colour);

    // Each tick is a short arc of one hundredth of the range, as thick as the ring.
    const auto tickAt = [&] (float q) { strokeArc (g, radius, q, q + 0.01f, mModulationRingThickness, juce::PathStrokeType::butt); };

    if (bipolar)
    {
        tickAt (mValueProportion + amount * 0.5f);
        tickAt (mValueProportion - amount * 0.5f);
    }
    else
    {
        tickAt (mValueProportion + amount);
    }
}
