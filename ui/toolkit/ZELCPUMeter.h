#pragma once

#include "ui/toolkit/ZELComponent.h"

/** A developer read-out of the audio processing load: a bar with a percentage, purple turning
    red as the load nears 100 %, and on a click a menu of the sample rate, block size and latency.
    It is live only while the developer feature PROCESSOR_PROFILING is on; then it keeps the
    processor's load measurement on and follows the load at the global frame rate. Otherwise it
    draws nothing, ignores clicks and keeps the measurement off. Destroying it switches the
    measurement off. Message thread only; the load comes from the audio thread without a lock. */
class ZELCPUMeter : public ZELComponent
{
public:
    explicit ZELCPUMeter (ZELProcessorInterface* processorInterface);
    ~ZELCPUMeter() override;

    void messageReceived (const ZELMessage* message) override;
    void onVBlankCallback() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** The read-out: three disabled items, sample rate, block size and latency. */
    juce::PopupMenu createReadoutMenu() const;

    /** The bar's colour at a load: PURPS_200 up to 0.75, then towards RED_100 along a quarter
        sine, RED_100 from 1. */
    static juce::Colour getBarColour (float load);

    /** The percentage text of a load, "46%". */
    static juce::String getLoadText (float load);

    static inline const juce::String PROCESSOR_PROFILING_CHANGED { "PROCESSOR_PROFILING_CHANGED" };

    bool mIsActive = false;
    float mUsage = 0.0f;
    float mPreviousUsage = 0.0f;

private:
    void applyFeatureState();

    JUCE_DECLARE_NON_COPYABLE (ZELCPUMeter)
};
