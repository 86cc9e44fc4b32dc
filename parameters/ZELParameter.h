#pragma once

#include "core/ZELProcessorInterface.h"
#include "parameters/ZELParamInfo.h"
#include "parameters/ZELParameterMappingConversion.h"
#include "parameters/ZELPendingListenerCalls.h"
#include "parameters/ZELSafeListenerList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>

/** One host parameter: the normalised value the host stores and automates, the same value in
    the units of the current mapping, a linear ramp of the normalised value that the audio
    thread reads once per block, and listeners that are always called on the message thread.
    It can switch between its row's mappings, converting the value where both allow it.

    Threads:
    - setValue and the other setters of the value: any thread (the host's automation thread,
      the message thread, the audio thread). The value, the mapped value, the mapping index and
      the new-value flag are atomics: a reader on another thread sees each whole.
    - The ramp belongs to the thread that reads it (getNextSmoothMappedValue: the audio thread,
      or the node's preparation while no block runs). The value is the ramp's target; a ramp
      length or reset asked for on another thread is handed over through atomics and applied,
      in the order asked, by the next read. Nothing here locks or allocates on the audio thread.
    - Mapping switches (setCurrentMappingSkipModel), listeners and the mapping conversion:
      message thread; the node switches mappings under its callback lock, between blocks.
    - Listeners are always called on the message thread.
    - The change signal (setChangeSignal) is raised, on whichever thread, after every change
      the ramp's next read must see; the node that reads the parameter skips the read while it
      stays lowered. */
class ZELParameter : public juce::AudioProcessorParameterWithID,
                     public ZELProcessorAccess
{
public:
    /** Told on the message thread; the id is always the parameter's host id. A listener does
        not remove itself; its owner calls removeListener. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (const juce::String& hostId) = 0;
        virtual void parameterMappingChanged (const juce::String& /*hostId*/) {}
        virtual void modulatorConnectionChanged (const juce::String& /*hostId*/, int /*modulatorSlot*/) {}
        virtual void lockStateChanged (const juce::String& /*hostId*/) {}
    };

    ZELParameter (int parameterIndex, ZELProcessorInterface* processorInterface, ZELParamInfo paramInfo);
    ~ZELParameter() override;

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return true; }

    //==============================================================================
    /** Takes the normalised value by the rule for values from outside (ZELHostValue: one that
        is not finite changes nothing, others are clamped to 0..1), maps it, starts a ramp
        towards it, tells every listener (the one passed included) and raises the new-value
        flag. setValue, the host's call, comes here. */
    void setValueIgnoringListener (float normalisedValue, Listener* listener);

    /** Sets the value from the current mapping's units and reports it to the host (no gesture). */
    void setMappedValueIgnoringListenerNotifyingHost (float mappedValue, Listener* listener = nullptr);

    /** Takes a value in the current mapping's units as a saved state or a default holds it: that
        value itself (clamped to the range and snapped) becomes the mapped value, its position in
        the range the normalised one, so that the state saves again as it was restored. (The
        normalised value mapped back can differ in the last bits: a saved Input Gain of 0 dB
        came back as -1.4e-6 dB.) One that is not finite changes nothing. Tells listeners as
        setValueIgnoringListener does, not the host. */
    void setMappedValueAsSaved (float mappedValue);

    /** The ramp's thread: applies what other threads asked for since the last read (ramp
        length, reset, new target), advances the ramp by numSamples and returns its value in the
        current mapping's units. */
    float getNextSmoothMappedValue (int numSamples);

    /** Switches to mapping mappingIndex (clamped), the reaction to the node's current-mapping
        property; writes no property. */
    void setCurrentMappingSkipModel (int mappingIndex);

    void sendModulatorConnectionChangedMessage (int modulatorSlot);
    void sendLockStateChangedMessage();

    /** Message thread. Null and duplicates are ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** How many listeners are registered (to check that closed views left none behind). */
    int getNumListeners() const { return mListeners.size(); }

    /** Message thread. The listener calls asked for from other threads, which a clock delivers
        later (see ZELPendingListenerCalls: an editor the host hides holds them). */
    ZELPendingListenerCalls& getPendingListenerCalls() noexcept { return mPendingCalls; }

    //==============================================================================
    int getParameterIndex() const { return mParameterIndex; }
    float getMappedValue() const { return mMappedValue.load(); }
    int getCurrentMappingIndex() const { return mCurrentMappingIndex.load(); }
    const ZELParamInfo& getParamInfo() const { return mParamInfo; }
    const Mapping& getCurrentMapping() const { return mParamInfo.mappings.getReference (getCurrentMappingIndex()); }
    const ZELParameterMappingConversion& getMappingConversion() const { return *mMappingConversion; }

    /** normalisedValue through the current mapping's range, snapped, in its units. */
    float mapValue (float normalisedValue) const;
    /** mappedValue in the current mapping's units as a normalised value. */
    float normaliseValue (float mappedValue) const;

    /** The new-value flag, raised by every set and taken by the node when it reads the value. */
    bool hasNewValue() const noexcept { return mHasNewValue.load(); }
    void clearNewValue() noexcept { mHasNewValue.store (false); }

    /** Lowers the flag and says whether it was raised, in one step (a set in between is kept).
        A flag that is down costs a plain read only. */
    bool consumeNewValue() noexcept { return mHasNewValue.load() && mHasNewValue.exchange (false); }

    /** Whether a mapping switch converts the value into the new units (off by default). */
    bool keepsValueAcrossMappings() const { return mKeepsValueAcrossMappings; }
    void setKeepsValueAcrossMappings (bool shouldKeep) { mKeepsValueAcrossMappings = shouldKeep; }

    /** The ramp: its length in samples (0 or less: every set jumps), and a restart at the
        present value with no steps left. The node sets both when it prepares. Any thread: the
        next read applies them. */
    void setRampLength (int stepsPerRamp);
    void resetRamp();

    /** Where the parameter raises a flag after every set, ramp request and mapping switch (the
        node's parameter handler, which skips a read while nothing changed); null for none. */
    void setChangeSignal (std::atomic<bool>* signal) noexcept { mChangeSignal.store (signal, std::memory_order_release); }

    /** The ramp as the last read left it; for the ramp's thread only. */
    const juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& getSmoothedValue() const { return mSmoothedValue; }

private:
    enum PendingCall : uint32_t
    {
        mappingChangedCall = 1,
        valueChangedCall = 2
    };

    /** Stores a new value (the ramp's target), tells the listeners and raises the flags. */
    void storeValue (float normalisedValue, float mappedValue);

    void tellListeners (PendingCall call);
    void deliverPendingCalls (uint32_t calls);

    /** After the change is stored: the reader's acquiring exchange of the flag then sees it. */
    void raiseChangeSignal() noexcept
    {
        if (auto* signal = mChangeSignal.load (std::memory_order_acquire))
            signal->store (true, std::memory_order_release);
    }

    /** On the ramp's thread: a pending length, then a pending reset, then the present target. */
    void applyRampRequests() noexcept;

    static constexpr int noRampLengthRequest = std::numeric_limits<int>::min();

    int mParameterIndex;
    std::atomic<float> mMappedValue { 0.0f };
    std::atomic<float> mNormalisedValue { 0.0f };
    std::atomic<int> mCurrentMappingIndex { 0 };
    ZELParamInfo mParamInfo;
    std::atomic<bool> mHasNewValue { true };
    bool mKeepsValueAcrossMappings = false;

    // The ramp's thread only.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mSmoothedValue;

    // Requests for the ramp's thread: the length, and the value a reset restarts at (the value
    // when the reset was asked for, so that a set after it still ramps from there).
    std::atomic<int> mRequestedRampLength { noRampLengthRequest };
    std::atomic<float> mRequestedRampStart { 0.0f };
    std::atomic<bool> mRampResetRequested { false };
    std::atomic<std::atomic<bool>*> mChangeSignal { nullptr };

    // The last result of getNextSmoothMappedValue, for a value at rest (the ramp's thread).
    float mLastSmoothNormalised = 0.0f, mLastSmoothMapped = 0.0f;
    int mLastSmoothMappingIndex = -1;

    ZELSafeListenerList<Listener> mListeners;
    std::unique_ptr<ZELParameterMappingConversion> mMappingConversion;

    // Value and mapping changes made off the message thread (the host's automation, the audio
    // thread) reach the listeners through this, so that they never allocate.
    ZELPendingListenerCalls mPendingCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELParameter)
};
