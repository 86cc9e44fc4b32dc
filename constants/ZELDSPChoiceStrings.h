#pragma once

#include <juce_core/juce_core.h>

/** Names of DSP choices offered by sibling products; nothing in this product reads them. */
inline const juce::StringArray ZELWindowFunctionStrings {
    "Tukey", "Hann", "Cosine", "Triangle", "BlackmanHarris", "BlackmanNutall", "Gaussian"
};

inline const juce::StringArray ZELJUCELadderFilterModeStrings { "LPF12", "LPF24", "HPF12", "HPF24" };

inline const juce::StringArray ZELJUCEIIRFilterModeString {
    "Lowpass", "Bandpass", "Highpass", "Notch", "Peak", "Low Shelf", "High Shelf"
};
