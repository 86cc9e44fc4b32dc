// The mode-name lists of the DSP and generator modules and the morphing LFO's sine table.
#include "constants/ZELDSPChoiceStrings.h"
#include "constants/ZELSpecialCharacters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// One mode list to check: a printable name for the case, the list itself and its expected entries.
struct ListCase
{
    const char* name;
    const juce::StringArray* list;
    const char* joined; // entries joined by "|"
};

// Each instance checks one list against its joined string.
class ModeStringLists : public ::testing::TestWithParam<ListCase> {};

TEST_P (ModeStringLists, EntriesInOrder)
{
    const auto& c = GetParam();
    // Only "|" separates entries and no quote characters are given, so entries with spaces such as
    // "Low Shelf" stay whole.
    const auto expected = juce::StringArray::fromTokens (c.joined, "|", "");
    EXPECT_EQ (*c.list, expected) << c.name;
    // JUCE's StringArray returns an empty string for an out-of-range index instead of failing.
    EXPECT_EQ ((*c.list)[c.list->size()], juce::String()); // past the end: empty
}

// The name lambda makes each case's name part of the test name, such as
// DSPModeStrings/ModeStringLists.EntriesInOrder/ladder.
INSTANTIATE_TEST_SUITE_P (DSPModeStrings, ModeStringLists, ::testing::Values (
    ListCase { "window", &ZELWindowFunctionStrings, "Tukey|Hann|Cosine|Triangle|BlackmanHarris|BlackmanNutall|Gaussian" },
    ListCase { "ladder", &ZELJUCELadderFilterModeStrings, "LPF12|LPF24|HPF12|HPF24" },
    ListCase { "iir", &ZELJUCEIIRFilterModeString, "Lowpass|Bandpass|Highpass|Notch|Peak|Low Shelf|High Shelf" },
    ListCase { "layer", &ZELGrainPerTickLayerModeStrings, "Even|Trigger|Random|Waves|Strike" },
    ListCase { "spectrum", &ZELSmartOscSpectrumModeStrings, "Tilt|Flat|Even|Odd|Mix" },
    ListCase { "sub", &ZELSmartSubConfigStrings, "Smooth|Soft Saw|Soft Square|Soft Multi|Stacked Saw|Stacked Square|Stacked Multi" },
    ListCase { "sharp", &ZELWaveSlicer_Helpers::SHARP_NOTE_STRINGS, "C|C#|D|D#|E|F|F#|G|G#|A|A#|B" },
    ListCase { "flat", &ZELWaveSlicer_Helpers::FLAT_NOTE_STRINGS, "C|Db|D|Eb|E|F|Gb|G|Ab|A|Bb|B" },
    ListCase { "waveshaping", &WaveshapingModeStrings, "OFF|GLUE CLIP|HARD CLIP|SOFT CLIP|SINE FOLD" },
    ListCase { "waveforms", &ZELGeneratorShapes::ZELWaveformStrings,
               "SINE|SAW|SQUARE|RAMP SQUARE|TRIANGLE|PULSE WIDTH|PULSE CUT|PULSE STACK|SAW STACK|"
               "SAW TRIANGLE SQUARE|SAW SQUARE SINE|SAW SINE SQUARE|SAW PULSE|BASIC JUMBLE|POWER SINE|"
               "POWER TRIANGLE|ASYMMETRIC POWER SINE|POWER SINE DRIFT|ROTO SINE|SKEW SINE|DUAL SKEW SINE|"
               "LAYERED SAW|LAYERED SQUARE|SERIES SINE|SERIES SINC|SERIES SAW|SERIES SQUARE|SERIES TRIANGLE|"
               "ASYMMETRIC SINE SERIES|FORMANT SCAN|FORMANT IMPULSE|SOFT CLIP SINE|SOFT CLIP SAW|FOLDED SINE|"
               "HALF WAVE SINE|SINE PINCH|SINC PINCH|HYPER SAW|HYPER SQUARE|HYPER PULSE|CHAIN SAW|CHAIN SQUARE" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Fixes the waveform count at 42 and pins the two neighbouring series names, which differ by one
// letter.
TEST (DSPModeStrings, SizesAndTellingEntries)
{
    EXPECT_EQ (ZELGeneratorShapes::ZELWaveformStrings.size(), 42);
    EXPECT_EQ (ZELGeneratorShapes::ZELWaveformStrings[23], "SERIES SINE");
    EXPECT_EQ (ZELGeneratorShapes::ZELWaveformStrings[24], "SERIES SINC");
    // Both lists begin their modes differently, but the layer list's first entry and the spectrum
    // list's third are the same word, "Even".
    EXPECT_EQ (ZELGrainPerTickLayerModeStrings[0], ZELSmartOscSpectrumModeStrings[2]);
    // The seven natural notes C, D, E, F, G, A and B sit at these indices and must be spelled the
    // same in both the sharp and the flat list.
    for (int natural : { 0, 2, 4, 5, 7, 9, 11 })
        EXPECT_EQ (ZELWaveSlicer_Helpers::SHARP_NOTE_STRINGS[natural], ZELWaveSlicer_Helpers::FLAT_NOTE_STRINGS[natural]);
    EXPECT_EQ (ZELWaveSlicer_Helpers::NOTE_LETTERS, "abcdefgABCDEFG");
    // Seven lower-case and seven upper-case letters.
    EXPECT_EQ (ZELWaveSlicer_Helpers::NOTE_LETTERS.length(), 14);
    EXPECT_EQ (ZELWaveSlicer_Helpers::NUMBERS, "1234567890");
}

TEST (DSPModeStrings, ArrowsComeFromTheSpecialCharacters)
{
    // The size is asserted first so the indexed reads below stay in range.
    ASSERT_EQ (ZELGrainOscGrainDirectionStrings.size(), 3);
    EXPECT_EQ (ZELGrainOscGrainDirectionStrings[0], ZELSpecialCharacters::RightArrow);
    // The arrows are checked by code point as well, so a change to the special characters shows up
    // here: U+2192 is the rightwards arrow and U+2190 the leftwards one.
    EXPECT_EQ (ZELGrainOscGrainDirectionStrings[0][0], (juce::juce_wchar) 0x2192);
    EXPECT_EQ (ZELGrainOscGrainDirectionStrings[1], ZELSpecialCharacters::LeftArrow);
    EXPECT_EQ (ZELGrainOscGrainDirectionStrings[1][0], (juce::juce_wchar) 0x2190);
    EXPECT_EQ (ZELGrainOscGrainDirectionStrings[2], "Random");

    ASSERT_EQ (ZELPlayheadModeString.size(), 3);
    EXPECT_EQ (ZELPlayheadModeString[0], "One-Shot");
    EXPECT_EQ (ZELPlayheadModeString[1], "Loop " + ZELSpecialCharacters::RightArrow);
    // "Loop " is five characters plus one arrow, giving 6; the next entry adds a blank and a
    // second arrow, giving 8.
    EXPECT_EQ (ZELPlayheadModeString[1].length(), 6);
    EXPECT_EQ (ZELPlayheadModeString[2], "Loop " + ZELSpecialCharacters::RightArrow + " " + ZELSpecialCharacters::LeftArrow);
    EXPECT_EQ (ZELPlayheadModeString[2].length(), 8);
    EXPECT_TRUE (ZELPlayheadModeString[2].startsWith (ZELPlayheadModeString[1]));
}

// Copies the float's bits into an integer so the checks below compare exact bit patterns, not
// values within a tolerance.
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

// The table holds 2048 samples of a sine scaled to 0..1, t[i] = 0.5 + 0.5·sin(2πi/2048): a quarter
// period (512) reaches 1, three quarters (1536) reaches 0, and the half period (1024) lands one
// float step below 0.5.
TEST (DSPModeStrings, SineTableTellingValues)
{
    static_assert (sizeof (ZELMorphingLFO::mSineTable) / sizeof (float) == 2048);
    const auto& t = ZELMorphingLFO::mSineTable;
    EXPECT_EQ (bitsOf (t[0]), bitsOf (0.5f));
    EXPECT_EQ (bitsOf (t[512]), bitsOf (1.0f));
    EXPECT_EQ (bitsOf (t[1536]), bitsOf (0.0f));
    EXPECT_EQ (bitsOf (t[1024]), bitsOf (0.49999997f));
    EXPECT_NEAR (t[1], 0.501534, 1e-6);
    EXPECT_NEAR (t[128], 0.691342, 1e-6);
    EXPECT_NEAR (t[256], 0.853553, 1e-6);
    EXPECT_NEAR (t[1280], 0.146447, 1e-6);
    EXPECT_NEAR (t[2047], 0.498466, 1e-6);
    // Every entry must lie within 2.5e-7 of the formula computed in double precision.
    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (t[i], 0.5 + 0.5 * std::sin (6.283185307179586 * i / 2048.0), 2.5e-7) << i;
}
} // namespace
