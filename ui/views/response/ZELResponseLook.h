#pragma once

#include "constants/ZELInterfaceColors.h"

/** How the response display looks: its colours by what they draw (each one a palette shade,
    some with an alpha), its line widths and its shapes, in the display's units.

    The editor's golden images (tests/ui/data/golden/main-view-scale{1,2}.png) show this look.
    A change here changes them: after looking at the new display, write them again with
    ORVEL_REGENERATE_GOLDEN=1 (`cd build && ORVEL_REGENERATE_GOLDEN=1 ctest -R
    MainViewLook.MatchesItsGoldenImage`, docs/editor-end-to-end.md) and review the new images.

    The palette's colours are set while the program loads: a look is made afterwards, by the
    display (standard()), never during static initialisation. Message thread only. */
struct ZELResponseLook
{
    // The well the display sits in (flat, like the backplate's well around it).
    juce::Colour wellBackground = ZELInterfaceDefines::Colors::MONO_900;

    // The input's and the output's spectra: one vertical fill, and the output's edge line.
    juce::Colour spectrumFillTop = ZELInterfaceDefines::Colors::MONO_400.withAlpha ((juce::uint8) 0x80);
    juce::Colour spectrumFillBottom = ZELInterfaceDefines::Colors::MONO_400.withAlpha ((juce::uint8) 0);
    juce::Colour spectrumEdge = ZELInterfaceDefines::Colors::MONO_400;
    float spectrumEdgeWidth = 1.0f;

    // The filter's response: each channel's curve and the fill below it.
    juce::Colour curveStroke = ZELInterfaceDefines::Colors::PURPS_200;
    juce::Colour curveFillTop = ZELInterfaceDefines::Colors::PURPS_200.withAlpha ((juce::uint8) 0x80);
    juce::Colour curveFillBottom = ZELInterfaceDefines::Colors::PURPS_200.withAlpha ((juce::uint8) 0);
    float curveStrokeWidth = 1.0f;

    // The low band: the shade left of the crossover, the line and its grip.
    juce::Colour lowBandShadeTop = ZELInterfaceDefines::Colors::MONO_600.withAlpha ((juce::uint8) 0x2a);
    juce::Colour lowBandShadeBottom = ZELInterfaceDefines::Colors::MONO_900.withAlpha ((juce::uint8) 0x55);
    juce::Colour crossoverLine = ZELInterfaceDefines::Colors::MONO_000;
    float crossoverLineWidth = 1.0f;
    float crossoverGripWidth = 5.0f, crossoverGripHeight = 22.0f, crossoverGripCornerRadius = 5.0f;
    float crossoverValueTabWidth = 58.0f;

    // The stand-alone's notice that no audio device runs the display.
    juce::Colour noticeText = ZELInterfaceDefines::Colors::MONO_300;
    int noticeInsetX = 10, noticeInsetY = 8;
    int noticeMaxLines = 2;

    // The display's outline: square at the top, rounded at the bottom corners.
    float cornerRadius = 7.0f;

    /** The look every display draws with. */
    static const ZELResponseLook& standard()
    {
        static const ZELResponseLook look;
        return look;
    }
};
