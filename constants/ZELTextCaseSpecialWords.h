#pragma once

#include <juce_core/juce_core.h>

/** Words whose spelling the case conversions restore after changing a text's case. Compared
    ignoring case and read first to last; the first entry that matches a word wins. */
inline const juce::StringArray ZELTextCaseSpecialWords {
    "dB", "Hz", "kHz", "ADSR", "LFO", "SFX", "FX", "FM", "EQ", "AM",
    "EFX", "HP", "BP", "LP", "HPF", "BPF", "LPF", "WT", "MP3", "OTT",
    "MIDI", "BPM", "KBD", "PB", "MW", "PWM", "LR", "MS", "UI", "DC"
};
