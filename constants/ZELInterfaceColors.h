#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface palette: named opaque ARGB colours in families of graded shades, lightest
    first (MONO_000 ... MONO_1000, the others 100 ... 400 or 100 ... 200). Each colour is one
    object for the whole program, set when the bundle loads and never changed. */
namespace ZELInterfaceDefines::Colors
{
extern const juce::Colour MONO_000;
extern const juce::Colour MONO_100;
extern const juce::Colour MONO_200;
extern const juce::Colour MONO_300;
extern const juce::Colour MONO_400;
extern const juce::Colour MONO_500;
extern const juce::Colour MONO_600;
extern const juce::Colour MONO_700;
extern const juce::Colour MONO_800;
extern const juce::Colour MONO_900;
extern const juce::Colour MONO_1000;
extern const juce::Colour PURPS_100;
extern const juce::Colour PURPS_200;
extern const juce::Colour PURPS_300;
extern const juce::Colour PURPS_400;
extern const juce::Colour YELLOW_100;
extern const juce::Colour YELLOW_200;
extern const juce::Colour ORANGE_100;
extern const juce::Colour ORANGE_200;
extern const juce::Colour ORANGE_300;
extern const juce::Colour ORANGE_400;
extern const juce::Colour BLUE_100;
extern const juce::Colour BLUE_200;
extern const juce::Colour BLUE_300;
extern const juce::Colour BLUE_400;
extern const juce::Colour TEAL_100;
extern const juce::Colour TEAL_200;
extern const juce::Colour TEAL_300;
extern const juce::Colour TEAL_400;
extern const juce::Colour PINK_100;
extern const juce::Colour PINK_200;
extern const juce::Colour PINK_300;
extern const juce::Colour PINK_400;
extern const juce::Colour RED_100;
extern const juce::Colour RED_200;
extern const juce::Colour GREEN_100;
extern const juce::Colour GREEN_200;
extern const juce::Colour BLACK;
extern const juce::Colour WHITE;

/** The next lighter shade of the colour's family, keeping the colour's own alpha. The match
    ignores alpha; the lightest shade of a family, and any colour that is no palette shade, come
    back unchanged. */
juce::Colour getLighterShade (juce::Colour colour) noexcept;
} // namespace ZELInterfaceDefines::Colors
