#pragma once

#include "processor/ZELProcessorManagers.h"

/** The processor's audio side and its processor-level controls. */
class ZELProcessorBase : public ZELProcessorManagers
{
public:
    ZELProcessorBase();
    ~ZELProcessorBase() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void fadeIn() override {}
    void waitForFadeout() override {}
    float getCurrentCPUUsage() override { return 0.0f; }
    void setCPUProfilingActive (bool) override {}
    float getLastBPM() override { return mLastBPM; }
    bool didTimelineJustSkip() override { return mTimelineJustSkipped; }
    void setIsLimiterOn (bool isOn) override { mIsLimiterOn = isOn; }
    void setShouldOutputMidiFromGraph (bool shouldOutput) override { mShouldOutputMidi = shouldOutput; }

protected:
    float mLastBPM = 120.0f;
    double mHostSampleRate = 0.0;
    bool mTimelineJustSkipped = false;
    bool mIsLimiterOn = false;
    bool mShouldOutputMidi = false;
};
