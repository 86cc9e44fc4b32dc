#pragma once

#include "dspfunctions/ZDSPExport.h"

#include <cstdint>

/** A phase-accumulator oscillator with fourteen waveforms whose jumps are smoothed by two-sample
    polyBLEP residuals and whose corners by polyBLAMP residuals. All arithmetic in double.

    A new oscillator plays a sine at 44100 Hz with increment 0 (a constant 0), gain 1, pulse
    width 0.5 and phase 0. Set the sample rate before the frequency. From a quarter of the
    sample rate up, `get` gives the sine whatever the waveform.

    One thread uses an object at a time. */
class PolyBLEP
{
public:
    enum Waveform : int32_t
    {
        SINE,
        COSINE,
        TRIANGLE,
        SQUARE,
        RECTANGLE,
        SAWTOOTH,
        RAMP,
        MODIFIED_TRIANGLE,
        MODIFIED_SQUARE,
        HALF_WAVE_RECTIFIED_SINE,
        FULL_WAVE_RECTIFIED_SINE,
        TRIANGULAR_PULSE,
        TRAPEZOID_FIXED,
        TRAPEZOID_VARIABLE
    };

    ZDSP_EXPORT PolyBLEP();
    ZDSP_EXPORT virtual ~PolyBLEP();

    /** Keeps the frequency in Hz: the increment is rescaled by old rate / new rate. */
    ZDSP_EXPORT void setSampleRate (double rate);
    ZDSP_EXPORT void setFrequency (double hz);
    /** The increment in cycles per sample. */
    ZDSP_EXPORT void setdt (double dt);
    ZDSP_EXPORT double getFreqInHz() const;
    /** Stored as given; the waveforms that use it limit it where they need to. */
    ZDSP_EXPORT void setPulseWidth (double width);
    ZDSP_EXPORT void setWaveform (Waveform value);
    /** Phase p - floor(p), in [0, 1) (so -0.25 gives 0.75 and -1 gives 0); NaN gives 0. */
    ZDSP_EXPORT void sync (double p);

    /** The selected waveform at the present phase; a value outside the fourteen gives 0. */
    ZDSP_EXPORT double get() const;
    ZDSP_EXPORT void inc();
    ZDSP_EXPORT double getAndInc();

    ZDSP_EXPORT double sin() const;
    ZDSP_EXPORT double cos() const;
    ZDSP_EXPORT double tri() const;
    ZDSP_EXPORT double sqr() const;
    ZDSP_EXPORT double rect() const;
    ZDSP_EXPORT double saw() const;
    ZDSP_EXPORT double ramp() const;
    ZDSP_EXPORT double tri2() const;
    ZDSP_EXPORT double sqr2() const;
    ZDSP_EXPORT double half() const;
    ZDSP_EXPORT double full() const;
    ZDSP_EXPORT double trip() const;
    ZDSP_EXPORT double trap() const;
    ZDSP_EXPORT double trap2() const;

private:
    Waveform waveform;
    double sampleRate;
    double increment;
    double gain;
    double pulseWidth;
    double t;
};
