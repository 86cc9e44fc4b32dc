#pragma once

// The special characters first: the arrow-bearing lists below are inline variables like them,
// so in every file that defines the lists the arrows are defined, and built, before them.
#include "constants/ZELSpecialCharacters.h"

#include <juce_core/juce_core.h>

/*  Mode names of the DSP building blocks and sound generators of sibling products (window
    functions, filter types, oscillator waveforms and options, slicer note names, waveshaping and
    playhead modes), and one numeric table. Nothing in this product reads them; positions carry
    the meaning, counted from 0. */

inline const juce::StringArray ZELWindowFunctionStrings {
    "Tukey", "Hann", "Cosine", "Triangle", "BlackmanHarris", "BlackmanNutall", "Gaussian"
};

inline const juce::StringArray ZELJUCELadderFilterModeStrings { "LPF12", "LPF24", "HPF12", "HPF24" };

inline const juce::StringArray ZELJUCEIIRFilterModeString {
    "Lowpass", "Bandpass", "Highpass", "Notch", "Peak", "Low Shelf", "High Shelf"
};

namespace ZELGeneratorShapes
{
inline const juce::StringArray ZELWaveformStrings {
    "SINE", "SAW", "SQUARE", "RAMP SQUARE", "TRIANGLE", "PULSE WIDTH", "PULSE CUT", "PULSE STACK",
    "SAW STACK", "SAW TRIANGLE SQUARE", "SAW SQUARE SINE", "SAW SINE SQUARE", "SAW PULSE",
    "BASIC JUMBLE", "POWER SINE", "POWER TRIANGLE", "ASYMMETRIC POWER SINE", "POWER SINE DRIFT",
    "ROTO SINE", "SKEW SINE", "DUAL SKEW SINE", "LAYERED SAW", "LAYERED SQUARE", "SERIES SINE",
    "SERIES SINC", "SERIES SAW", "SERIES SQUARE", "SERIES TRIANGLE", "ASYMMETRIC SINE SERIES",
    "FORMANT SCAN", "FORMANT IMPULSE", "SOFT CLIP SINE", "SOFT CLIP SAW", "FOLDED SINE",
    "HALF WAVE SINE", "SINE PINCH", "SINC PINCH", "HYPER SAW", "HYPER SQUARE", "HYPER PULSE",
    "CHAIN SAW", "CHAIN SQUARE"
};
} // namespace ZELGeneratorShapes

inline const juce::StringArray ZELGrainOscGrainDirectionStrings {
    ZELSpecialCharacters::RightArrow, ZELSpecialCharacters::LeftArrow, "Random"
};

inline const juce::StringArray ZELGrainPerTickLayerModeStrings { "Even", "Trigger", "Random", "Waves", "Strike" };

inline const juce::StringArray ZELSmartOscSpectrumModeStrings { "Tilt", "Flat", "Even", "Odd", "Mix" };

inline const juce::StringArray ZELSmartSubConfigStrings {
    "Smooth", "Soft Saw", "Soft Square", "Soft Multi", "Stacked Saw", "Stacked Square", "Stacked Multi"
};

namespace ZELWaveSlicer_Helpers
{
// Plain ASCII accidentals; the position is the pitch class.
inline const juce::StringArray SHARP_NOTE_STRINGS { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
inline const juce::StringArray FLAT_NOTE_STRINGS { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
inline const juce::String NOTE_LETTERS { "abcdefgABCDEFG" };
inline const juce::String NUMBERS { "1234567890" };
} // namespace ZELWaveSlicer_Helpers

inline const juce::StringArray WaveshapingModeStrings { "OFF", "GLUE CLIP", "HARD CLIP", "SOFT CLIP", "SINE FOLD" };

inline const juce::StringArray ZELPlayheadModeString {
    "One-Shot",
    "Loop " + ZELSpecialCharacters::RightArrow,
    "Loop " + ZELSpecialCharacters::RightArrow + " " + ZELSpecialCharacters::LeftArrow
};

/** Of the morphing LFO this product holds only the sine table. */
class ZELMorphingLFO
{
public:
    /** One period of 0.5 + 0.5 sin(2 pi i / 2048), filled at load in single precision (so entry
        1024 is 0.49999997, entries 512 and 1536 exactly 1 and 0). */
    static float mSineTable[2048];
};
