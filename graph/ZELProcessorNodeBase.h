#pragma once

#include "constants/ZELProcessorNodeBaseStatics.h"
#include "graph/ZELCircularBuffer.h"
#include "graph/ZELNodeConnectionTypes.h"
#include "graph/ZELNeutralProcessor.h"
#include "graph/ZELNodeNames.h"
#include "core/ZELProcessorInterface.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

class ZELNodeHandler_Parameters;
class ZELNodeHandler_VoiceModulators;

/** Neutralises the processor interface for the system's own nodes: no name, no editor, one
    program, no state of its own (a node's state lives in its property tree). */
class ZELProcessorNodeDeepBase : public ZELNeutralProcessor<juce::AudioProcessor>
{
public:
    explicit ZELProcessorNodeDeepBase (const BusesProperties& buses) : ZELNeutralProcessor (buses) {}

    const juce::String getName() const override { return {}; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
};

/** The base of every processing node of the system's own: a node id, a property tree holding the
    node's user settings, a record of the connections at each channel, the parameter slots, the
    meter values the views read, and the hooks through which the processor, the preset code and
    the graph drive the node. The graph's own IO nodes are not node bases.

    Threads: the block hooks and processBlockStart run on the audio thread; the property tree,
    the connection records and copyValueTree on the message thread. The flags other threads
    raise for the next block (bypass, reset, playback, tempo, prepared) are atomics, and the
    meter values are atomics the audio thread writes and the views read. */
class ZELProcessorNodeBase : public ZELProcessorNodeDeepBase,
                             public ZELProcessorAccess,
                             public ZELProcessorNodeBaseStatics
{
public:
    /** The record of the host position the node's sync hooks fill lazily. */
    struct HostPosition
    {
        juce::int64 samplePosition = 0;
        bool valid = false;
    };

    ZELProcessorNodeBase (ZELProcessorInterface* processorInterface, int nodeID, int nodeType,
                          const BusesProperties& buses = defaultBuses());
    ~ZELProcessorNodeBase() override;

    static BusesProperties defaultBuses();

    //==============================================================================
    int getNodeID() const noexcept { return mNodeID; }
    int getNodeType() const noexcept { return mNodeType; }
    juce::ValueTree& getPropertyTree() noexcept { return mPropertyTree; }
    ZELNodeHandler_Parameters& getParameterHandler() noexcept { return *mParameterHandler; }
    ZELNodeHandler_VoiceModulators& getVoiceModulatorHandler() noexcept { return *mVoiceModulatorHandler; }
    bool isPrepared() const noexcept { return mPrepared.load (std::memory_order_relaxed); }

    const std::vector<ZELChannelDetails>& getInputChannelDetails() const noexcept { return mInputChannelDetails; }
    const std::vector<ZELChannelDetails>& getOutputChannelDetails() const noexcept { return mOutputChannelDetails; }

    /** A meter value; 0 for a key the node does not have. Never inserts. Any thread. */
    float getMeterValue (const juce::String& key) const noexcept;

    /** Audio thread: stores a meter value; a key the node does not have is ignored. */
    void setMeterValue (const juce::String& key, float value) noexcept;

    /** Audio thread: stores all four block peaks at once, without looking their keys up. */
    void setMeterValues (float inputLeft, float inputRight, float outputLeft, float outputRight) noexcept;

    //==============================================================================
    /** Records a connection the graph added or removed at one of this node's channels. A channel
        the node does not have is logged and ignored. */
    void connectionChanged (ZELInputOutput side, ZELAddOrRemove action, int channel, const ZELNodeAndChannel& farEnd);

    /** Replaces the node's properties and children with those of the tree; unless ignoreLocks,
        properties the user locked keep their present value. */
    void copyValueTree (juce::ValueTree tree, bool ignoreLocks);

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    //==============================================================================
    // Flags the processor core and the graph manager write; consumed at the next block start.
    void setBypassedState (bool isBypassed) noexcept;

    /** Suspends the node (its blocks are skipped, their output silent) once a block in progress
        has ended, or resumes it. Not on the audio thread inside the node's block. */
    void suspendBetweenBlocks (bool shouldBeSuspended);
    bool isNodeBypassed() const noexcept { return mBypassed.load (std::memory_order_relaxed); }
    void setTempoChangePending() noexcept { mTempoChangePending.store (true, std::memory_order_relaxed); }

    //==============================================================================
    // Hooks.
    virtual void prepareStateInformation() = 0;
    virtual void stateInformationAboutToChange() {}
    virtual void stateInformationUpdated (bool fromHostState) = 0;
    virtual void playbackChanged (ZELPlaybackState state);
    virtual void playbackStartSync() = 0;
    virtual void playbackEnded() = 0;
    virtual void flushAndResync (bool timelineJumped) = 0;
    virtual void initMappedParameters() = 0;
    virtual void processMappedParameters (const juce::AudioBuffer<float>& buffer) = 0;
    virtual void initVoicedParameters (int voice) = 0;
    virtual void processVoicedParameters (int voice) = 0;
    virtual void initUserDefinedProperties() = 0;
    virtual juce::String getCustomizableDisplayName();
    virtual void assertUserPropertiesNotUsingDefault() = 0;

protected:
    /** The steps every node's block begins with; the derived node calls it first from its
        processBlock, holding its own callback lock. */
    void processBlockStart (const juce::AudioBuffer<float>& buffer);

    /** The ramp length of the bound parameters at the node's rate: one host block's duration. */
    int getParameterRampLength (double nodeSampleRate) const;

    /** The derived node's prepareToPlay sets it last. */
    void setPrepared (bool isPrepared) noexcept { mPrepared.store (isPrepared, std::memory_order_relaxed); }

    HostPosition mCurrentHostPosition, mPreviousHostPosition;

private:
    void logError (const juce::String& text) const;

    std::vector<ZELChannelDetails> mInputChannelDetails;
    std::vector<ZELChannelDetails> mOutputChannelDetails;
    std::unique_ptr<ZELNodeHandler_Parameters> mParameterHandler;
    std::unique_ptr<ZELNodeHandler_VoiceModulators> mVoiceModulatorHandler;

    // Written by the audio thread and read by the meters on the message thread. The key set is
    // fixed at construction; lookups never insert.
    struct Meter
    {
        juce::String key;
        std::atomic<float> value { 0.0f };
    };

    std::array<Meter, 4> mMeterValues;
    const std::atomic<float>* findMeter (const juce::String& key) const noexcept;

    std::vector<ZELCircularBuffer> mCircularBuffers;
    std::atomic<bool> mPrepared { false };
    const int mNodeID;
    const int mNodeType;
    juce::ValueTree mPropertyTree;

    std::atomic<bool> mPlaybackStartPending { true };
    std::atomic<bool> mPlaybackEndPending { false };
    std::atomic<bool> mResetPending { false };
    std::atomic<bool> mBypassed { false };
    std::atomic<bool> mResyncAfterBypass { false };
    std::atomic<bool> mTempoChangePending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELProcessorNodeBase)
};
