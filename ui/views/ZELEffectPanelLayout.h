#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where an effect panel's frame puts its shared controls, in the editor's base coordinates
    (746 x 431), w being the panel's width. One place, read by the frame's layout and by the
    tests that check where the controls ended up. */
namespace ZELEffectPanelLayout
{
inline juce::Rectangle<int> presetBar (int w) { return { 0, 1, w, 26 }; }
inline juce::Rectangle<int> inputGain() { return { 9, 405, 130, 22 }; }
inline juce::Rectangle<int> inputSend() { return { 148, 405, 20, 20 }; }
inline juce::Rectangle<int> inputMeter() { return { 174, 406, 29, 20 }; }
inline juce::Rectangle<int> outputMeter() { return { 543, 406, 29, 20 }; }
inline juce::Rectangle<int> outputGain() { return { 569, 405, 130, 22 }; }
inline juce::Rectangle<int> limiter() { return { 708, 405, 20, 20 }; }

/** The dry/wet slider keeps its own size, centred on w / 2 with its top edge at y 406. */
inline juce::Rectangle<int> dryWet (int w, int sliderWidth, int sliderHeight)
{
    return { w / 2 - sliderWidth / 2, 406 + sliderHeight / 2 - sliderHeight / 2, sliderWidth, sliderHeight };
}
} // namespace ZELEffectPanelLayout
