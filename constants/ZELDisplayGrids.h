#pragma once

#include <juce_core/juce_core.h>

/*  Grids of the shared frequency and level displays: where a frequency axis draws its lines and
    labels, and where a level axis draws its lines for three ranges and one wider scale.
    Frequencies are in Hz, levels in dB; every value is exact in single precision. Nothing in
    this product reads them: its response display and analysers draw without them. */

/** Frequency lines: 20 to 100 Hz by 10, to 1 kHz by 100, to 10 kHz by 1000, then 20 kHz. */
inline const juce::Array<float> mHzToDraw {
    20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f,
    100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f, 800.0f, 900.0f,
    1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f,
    10000.0f, 20000.0f
};

/** The same lines without the first: they start at 30 Hz. */
inline const juce::Array<float> HZ_TO_DRAW {
    30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f,
    100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f, 800.0f, 900.0f,
    1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f,
    10000.0f, 20000.0f
};

/** Labelled frequencies; entry i of the text list labels entry i of the number list. */
inline const juce::Array<float> mTextHzToDrawFloat {
    20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f
};

inline const juce::Array<juce::String> mTextHzToDrawString {
    "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"
};

/** Level lines of the three level ranges (plus or minus 6, 18 and 36 dB). */
inline const juce::Array<float> mDBToDraw_6dB { -6.0f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 6.0f };

inline const juce::Array<float> mDBToDraw_18dB {
    -18.0f, -12.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 12.0f, 18.0f
};

inline const juce::Array<float> mDBToDraw_36dB {
    -36.0f, -24.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 24.0f, 36.0f
};

/** The wide level scale: -72 to +36 dB in steps of 12. */
inline const juce::Array<float> DB_TO_DRAW {
    -72.0f, -60.0f, -48.0f, -36.0f, -24.0f, -12.0f, 0.0f, 12.0f, 24.0f, 36.0f
};
