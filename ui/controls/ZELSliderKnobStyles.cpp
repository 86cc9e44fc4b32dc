/*
 * Holds the settings of all eight slider styles in one table and looks a style up by its number.
 * Each row gives the group's layout answers, the track, thumb and lines settings, and three
 * factory pointers. The layer and group classes read their row back through findSliderKnobStyle,
 * so their constructors need a style that is in this table. The table is a function-local static
 * filled on the first call, and its rows keep fixed addresses for the rest of the program, which
 * lets layers and groups hold references to them.
 */
#include "ui/controls/ZELSliderKnobStyles.h"

#include "ui/controls/ZELSliderKnobLayerGroups.h"
#include "ui/controls/ZELSliderLayers.h"

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;

// Instantiated once per layer class, this gives a plain function matching the row's createTrack or
// createThumb pointer type. The class's knob-only constructor supplies its style.
template <typename Layer>
std::unique_ptr<ZELKnobLayerBase> makeLayer (ZELParameterKnob* knob)
{
    return std::make_unique<Layer> (knob);
}

// Does the same as makeLayer, but for the createGroup pointer.
template <typename Group>
std::unique_ptr<ZELKnobLayerGroupBase> makeGroup (ZELParameterKnob* knob)
{
    return std::make_unique<Group> (knob);
}

// These are the drag types for the rows, and isVertical compares a row's dragType against V.
constexpr int H = juce::Slider::LinearHorizontal;
constexpr int V = juce::Slider::LinearVertical;
constexpr int centredBottom = juce::Justification::centredBottom;
constexpr int centred = juce::Justification::centred;
constexpr int centredLeft = juce::Justification::centredLeft;
// This is the shadow mode of the two meter rows. Their track layer is ZELSliderMeterTrack, which
// renders no shadow, so the value is only stored in the row.
constexpr int noShadow = ZELNewShadows::NumModes;
// Dot tops for the rows whose thumb is not a pill. Only paintPill reads dotTops.
constexpr std::array<float, 4> noDots {};

// The colours are other translation units' constants: the table is built on first use.
const std::array<ZELSliderKnobStyleRow, 8>& sliderStyles()
{
    using Kind = ZELSliderThumbKind;
    // These are fillers for fields a style does not use. The non-meter rows take none for barA,
    // barB and thumbRectangle, and rows with one lines layer take noLines as the second. The
    // locals are copied into the static table only during the first call.
    const juce::Rectangle<float> none;
    const juce::Colour clear;
    // The value fill of the meter lines, with alpha 0.
    const auto meterLines = Colors::MONO_800.withAlpha ((juce::uint8) 0);
    const ZELSliderLinesRow noLines {};

    // Rows are matched by their style field, so their order only sets the search order. Every
    // non-meter row repeats its track rectangle as its first lines rectangle. In the meter rows
    // the two lines sit outside the bars: in the horizontal meter, lines at y 4 to 7 and 23 to 26
    // frame bars at y 9 to 14 and 16 to 21.
    static const std::array<ZELSliderKnobStyleRow, 8> rows { {
        //  style                       container          knob bounds           mod slider            mod dropdown         label: width  y  xsm  justification  layout  drag  buffered
        { SliderHorizontalSmall,      { 0, 0, 115, 46 }, { 0, 4, 115, 20 },   { 4, 24, 15, 15 },    { 96, 24, 15, 15 },  0.7f, 20,  false, centredBottom, 0, H, true,
          // track                    corner  colour           shadow  first
          { 9.0f, 4.0f, 97.0f, 9.0f }, 4.0f,  Colors::MONO_300, 19, true,
          // thumb: pill half-width, height, stripe, dot, dot offset, dot tops; bar colours
          Kind::Pill, 4.0f, 16.0f, 2.0f, 1.5f, 0.85f, { 3.0f, 6.0f, 9.0f, 12.0f }, clear, clear,
          none, none, none,
          1, { { { { 9.0f, 4.0f, 97.0f, 9.0f }, 3.75f, 1.875f, 4.0f, false, false, true, true, Colors::MONO_900 }, noLines } },
          makeLayer<ZELSliderHorizontalSmallTrack>, makeLayer<ZELSliderHorizontalSmallThumb>, makeGroup<ZELSliderHorizontalSmallLayerGroup> },

        { SliderVerticalSmall,        { 0, 0, 34, 92 },  { 0, 6, 34, 72 },    { 1, 8, 12, 12 },     { 1, 20, 12, 12 },   0.9f, 0,   false, centredBottom, 0, V, true,
          { 15.0f, 0.0f, 4.0f, 70.0f }, 2.0f, Colors::MONO_400, 17, false,
          Kind::Bar, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, Colors::MONO_300, Colors::MONO_400,
          none, none, none,
          1, { { { { 15.0f, 0.0f, 4.0f, 70.0f }, 2.0f, 1.0f, 2.0f, true, true, true, true, Colors::MONO_300 }, noLines } },
          makeLayer<ZELSliderVerticalSmallTrack>, makeLayer<ZELSliderVerticalSmallThumb>, makeGroup<ZELSliderVerticalSmallLayerGroup> },

        { SliderVerticalMini,         { 0, 0, 40, 64 },  { 0, 0, 40, 44 },    { 1, 1, 12, 12 },     { 1, 13, 12, 12 },   1.0f, 0,   false, centredBottom, 0, V, true,
          { 16.0f, 8.0f, 8.0f, 36.0f }, 2.0f, Colors::MONO_400, 17, false,
          Kind::Bar, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, Colors::MONO_300, Colors::MONO_400,
          none, none, none,
          1, { { { { 16.0f, 8.0f, 8.0f, 36.0f }, 2.0f, 1.0f, 2.0f, true, true, true, true, Colors::MONO_300 }, noLines } },
          makeLayer<ZELSliderVerticalMiniTrack>, makeLayer<ZELSliderVerticalMiniThumb>, makeGroup<ZELSliderVerticalMiniLayerGroup> },

        { SliderHorizontalLarge,      { 0, 0, 189, 48 }, { 0, 4, 189, 26 },   { 6, 31, 15, 15 },    { 24, 31, 15, 15 },  0.5f, 31,  false, centredBottom, 0, H, true,
          { 6.0f, 5.0f, 177.0f, 15.0f }, 5.0f, Colors::MONO_300, 19, true,
          Kind::Pill, 6.0f, 24.0f, 4.0f, 2.0f, 1.3f, { 5.0f, 9.0f, 13.0f, 17.0f }, clear, clear,
          none, none, none,
          1, { { { { 6.0f, 5.0f, 177.0f, 15.0f }, 4.0f, 2.0f, 4.0f, false, false, true, true, Colors::MONO_900 }, noLines } },
          makeLayer<ZELSliderHorizontalLargeTrack>, makeLayer<ZELSliderHorizontalLargeThumb>, makeGroup<ZELSliderHorizontalLargeLayerGroup> },

        { SliderHorizontalMeterLarge, { 0, 0, 180, 30 }, { 19, 0, 156, 30 },  { 1, 1, 15, 15 },     { 1, 16, 15, 15 },   1.0f, 224, false, centredBottom, 0, H, false,
          { 2.0f, 9.0f, 152.0f, 12.0f }, 0.0f, Colors::MONO_700, noShadow, false,
          Kind::MeterTabs, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, clear, clear,
          { 2.0f, 9.0f, 152.0f, 5.0f }, { 2.0f, 16.0f, 152.0f, 5.0f }, { 2.0f, 2.0f, 152.0f, 26.0f },
          2, { { { { 2.0f, 4.0f, 152.0f, 3.0f }, 3.0f, 1.5f, 1.5f, false, false, true, true, meterLines },
                 { { 2.0f, 23.0f, 152.0f, 3.0f }, 3.0f, 1.5f, 1.5f, false, false, true, true, meterLines } } },
          makeLayer<ZELSliderHorizontalMeterLargeTrack>, makeLayer<ZELSliderHorizontalMeterLargeThumb>, makeGroup<ZELSliderHorizontalMeterLargeLayerGroup> },

        { SliderVerticalMeterLarge,   { 0, 0, 40, 176 }, { 5, 0, 30, 156 },   { 0, 161, 15, 15 },   { 21, 160, 17, 17 }, 1.0f, 224, false, centredBottom, 0, V, false,
          { 9.0f, 2.0f, 12.0f, 152.0f }, 0.0f, Colors::MONO_700, noShadow, false,
          Kind::MeterTabs, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, clear, clear,
          { 9.0f, 2.0f, 5.0f, 152.0f }, { 16.0f, 2.0f, 5.0f, 152.0f }, { 2.0f, 2.0f, 26.0f, 152.0f },
          2, { { { { 0.0f, 2.0f, 3.0f, 152.0f }, 2.0f, 1.0f, 1.0f, true, true, true, true, meterLines },
                 { { 18.0f, 2.0f, 3.0f, 152.0f }, 2.0f, 1.0f, 1.0f, true, true, true, true, meterLines } } },
          makeLayer<ZELSliderVerticalMeterLargeTrack>, makeLayer<ZELSliderVerticalMeterLargeThumb>, makeGroup<ZELSliderVerticalMeterLargeLayerGroup> },

        { SliderHorizontalTiny,       { 0, 0, 130, 22 }, { 37, 0, 93, 10 },   { 16, 4, 15, 15 },    { 0, 4, 15, 15 },    0.7f, 10,  true,  centred,       1, H, true,
          { 0.0f, 5.0f, 93.0f, 5.0f }, 2.5f,  Colors::MONO_400, 17, false,
          Kind::Bar, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, Colors::MONO_400, Colors::MONO_300,
          none, none, none,
          1, { { { { 0.0f, 5.0f, 93.0f, 5.0f }, 3.0f, 1.5f, 2.5f, true, false, false, true, Colors::MONO_300 }, noLines } },
          makeLayer<ZELSliderHorizontalTinyTrack>, makeLayer<ZELSliderHorizontalTinyThumb>, makeGroup<ZELSliderHorizontalTinyLayerGroup> },

        { SliderHorizontalDryWet,     { 0, 0, 317, 20 }, { 38, 0, 239, 20 },  { 17, 3, 15, 15 },    { 0, 3, 15, 15 },    0.8f, 0,   false, centredLeft,   0, H, true,
          { 26.0f, 7.0f, 187.0f, 5.0f }, 3.0f, Colors::MONO_400, 17, false,
          Kind::DryWet, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, noDots, clear, clear,
          none, none, none,
          1, { { { { 26.0f, 7.0f, 187.0f, 5.0f }, 3.0f, 1.0f, 3.0f, true, false, false, true, Colors::MONO_300 }, noLines } },
          makeLayer<ZELSliderHorizontalDryWetTrack>, makeLayer<ZELSliderHorizontalDryWetThumb>, makeGroup<ZELSliderHorizontalDryWetLayerGroup> },
    } };

    // The reference stays valid until the program exits, and the pointers from findSliderKnobStyle
    // and the rows held by layers and groups rely on that.
    return rows;
}
} // namespace

// Runs a linear search of the eight rows and returns the first with a matching style. For example,
// SliderVerticalMini checks two rows and returns the third. Any other value gives nullptr, which
// the layer and group constructors do not handle, so they must be given one of the table's styles.
const ZELSliderKnobStyleRow* findSliderKnobStyle (int style)
{
    for (const auto& row : sliderStyles())
        if (row.style == style)
            return &row;

    return nullptr;
}
