#pragma once

#include "constants/ZELProcessorTestAudioStatics.h"
#include "core/ZELProcessorInterface.h"
#include "graph/ZELRenderGate.h"
#include "samples/ZELInMemorySample.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

/** A development aid of the stand-alone build: the sample file named in the global settings is
    loaded into memory, converted to the device's rate and, while the development switch is on,
    played in a loop in place of the audio input. Under any other wrapper it exists but loads
    nothing, listens to nothing and never plays. */
class ZELProcessorTestAudio : public juce::ValueTree::Listener,
                              public ZELProcessorAccess,
                              public ZELProcessorTestAudioStatics
{
public:
    explicit ZELProcessorTestAudio (ZELProcessorInterface* processorInterface);
    ~ZELProcessorTestAudio() override;

    /** Called by the processor's prepareToPlay with the host rate (not the oversampled one). Runs
        while the audio callback does not. */
    void prepareToPlay (double sampleRate);

    /** Follows the switch and the sample path of the global settings (message thread). */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Audio thread, once per block before oversampling: replaces both channels of the working
        buffer with the looping sample while the switch is on. */
    void _generateSimpleSample (juce::AudioBuffer<float>& buffer);

    bool isStandalone() const noexcept { return mIsStandalone; }
    bool isPlaying() const noexcept { return mPlaying.load(); }
    const ZELInMemorySample* getSample() const noexcept { return mSample.get(); }

    /** The play position shared by every instance of the process. */
    static int getPlayPosition() noexcept { return sPlayPosition.load (std::memory_order_relaxed); }
    static void setPlayPosition (int position) noexcept { sPlayPosition.store (position, std::memory_order_relaxed); }

private:
    juce::AudioFormatManager* getFormatManager() const;
    void playLoop (const ZELInMemorySample& sample, juce::AudioBuffer<float>& buffer);
    static bool isUsableSamplePath (const juce::String& path);

    const bool mIsStandalone;
    std::atomic<double> mSampleRate { 0.0 };
    std::atomic<bool> mPlaying { false };
    std::unique_ptr<ZELInMemorySample> mSample;

    // Preparation (the host's thread, or the audio thread between blocks) and a path change
    // (message thread) both replace or convert the sample; this keeps them apart. No block
    // takes it: a block plays the published sample inside mSampleUse, and a replaced sample is
    // freed only after the block that may still play it.
    juce::CriticalSection mSampleLock;
    std::atomic<const ZELInMemorySample*> mPlayedSample { nullptr };
    ZELRenderGate mSampleUse;
    juce::ValueTree mSettingsTree;

    static std::atomic<int> sPlayPosition;

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorTestAudio)
};
