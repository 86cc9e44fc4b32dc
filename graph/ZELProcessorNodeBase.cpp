/*
 * Holds the state that every graph node shares and acts on it at the start of each audio block.
 * The constructor sizes a connection record for each input and output channel, builds the
 * parameter and voice-modulator handlers and seeds the property tree. Calls from other threads
 * (reset, bypass, playback and tempo changes) only raise atomic flags. processBlockStart consumes
 * those flags in a fixed order and then reads the mapped parameters. Meter levels are atomics
 * found by their string key, and copyValueTree keeps session-locked properties when a new tree is
 * restored.
 */
#include "graph/ZELProcessorNodeBase.h"

#include "constants/ZELNodeDefines.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELGraphLog.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "graph/ZELNodeHandler_VoiceModulators.h"
#include "core/ZELSessionInfo.h"

#include <cmath>

// The tree's type is the node's saved name, so an id without a known name gives a tree typed
// "ERROR".
ZELProcessorNodeBase::ZELProcessorNodeBase (ZELProcessorInterface* processorInterface, int nodeID, int nodeType,
                                            const BusesProperties& buses)
    : ZELProcessorNodeDeepBase (buses),
      ZELProcessorAccess (processorInterface),
      mNodeID (nodeID),
      mNodeType (nodeType),
      mPropertyTree (juce::Identifier (ZELNodeDefines::getNodeName (nodeID)))
{
    // There is one connection record per channel across all buses, indexed by the channel number
    // that connectionChanged receives.
    mInputChannelDetails.resize ((size_t) getTotalNumInputChannels());
    mOutputChannelDetails.resize ((size_t) getTotalNumOutputChannels());

    // The slot count follows the node type: 11 for type 0, none otherwise.
    mParameterHandler = std::make_unique<ZELNodeHandler_Parameters> (*this, ZELNodeHandler_Parameters::getNumSlotsForNodeType (nodeType));
    mVoiceModulatorHandler = std::make_unique<ZELNodeHandler_VoiceModulators> (*this);

    mPropertyTree.setProperty (ZELNodeBasePropertyIdentifiers[1], "DEFAULT", nullptr);

    // Held from the start, as a restored state's connections leave it: a state saved before any
    // restore then comes back from a restore and a save as it was.
    mPropertyTree.setProperty (ZELNodeBasePropertyIdentifiers[0], false, nullptr);

    // These are the four meter keys in the order setMeterValues writes them: input left, input
    // right, output left, output right.
    const juce::String* keys[] = { &INPUT_AMP_LEFT, &INPUT_AMP_RIGHT, &OUTPUT_AMP_LEFT, &OUTPUT_AMP_RIGHT };

    for (size_t i = 0; i < mMeterValues.size(); ++i)
        mMeterValues[i].key = *keys[i];
}

ZELProcessorNodeBase::~ZELProcessorNodeBase()
{
    // Resetting the handlers before any member is destroyed keeps the property tree alive for the
    // parameter handler's destructor, which removes its listener from that tree.
    mParameterHandler.reset();
    mVoiceModulatorHandler.reset();
}

juce::AudioProcessor::BusesProperties ZELProcessorNodeBase::defaultBuses()
{
    // Both buses are enabled and stereo, so a node built with these has two input and two output
    // channel records.
    return BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

//==============================================================================
const std::atomic<float>* ZELProcessorNodeBase::findMeter (const juce::String& key) const noexcept
{
    // The audio thread passes the node's own key constants: their text is the very same, so a
    // pointer comparison finds them without comparing characters.
    for (const auto& meter : mMeterValues)
        if (meter.key.getCharPointer() == key.getCharPointer())
            return &meter.value;

    // Keys from elsewhere fall back to a full text comparison; an unknown key gives nullptr.
    for (const auto& meter : mMeterValues)
        if (meter.key == key)
            return &meter.value;

    return nullptr;
}

float ZELProcessorNodeBase::getMeterValue (const juce::String& key) const noexcept
{
    const auto* meter = findMeter (key);
    // An unknown key reads as 0.
    return meter != nullptr ? meter->load (std::memory_order_relaxed) : 0.0f;
}

void ZELProcessorNodeBase::setMeterValue (const juce::String& key, float value) noexcept
{
    // findMeter is const, so it returns a const pointer, but it points into this node's
    // mMeterValues, which this method may write; an unknown key is ignored.
    if (auto* meter = const_cast<std::atomic<float>*> (findMeter (key)))
        meter->store (value, std::memory_order_relaxed);
}

void ZELProcessorNodeBase::setMeterValues (float inputLeft, float inputRight, float outputLeft, float outputRight) noexcept
{
    // In the order the constructor gives the keys.
    const float values[] = { inputLeft, inputRight, outputLeft, outputRight };

    for (size_t i = 0; i < mMeterValues.size(); ++i)
        mMeterValues[i].value.store (values[i], std::memory_order_relaxed);
}

//==============================================================================
void ZELProcessorNodeBase::connectionChanged (ZELInputOutput side, ZELAddOrRemove action, int channel,
                                              const ZELNodeAndChannel& farEnd)
{
    // Inputs and outputs keep separate records, and the channel indexes the chosen side.
    auto& details = side == ZELInputSide ? mInputChannelDetails : mOutputChannelDetails;

    // A channel beyond the side's records is logged and dropped; the list is never grown.
    if (! juce::isPositiveAndBelow (channel, (int) details.size()))
    {
        logError ("Node " + juce::String (mNodeID) + " has no " + (side == ZELInputSide ? "input" : "output")
                  + " channel " + juce::String (channel) + "; connection change ignored.");
        return;
    }

    auto& channelDetails = details[(size_t) channel];

    if (action == ZELAddConnection)
    {
        // Duplicates are not checked: adding the same far end twice records it twice, and one
        // removal then takes away a single copy.
        channelDetails.connections.push_back (farEnd);
        channelDetails.connected = true;
    }
    else
    {
        auto& connections = channelDetails.connections;
        // Only the first matching far end is erased.
        const auto found = std::find (connections.begin(), connections.end(), farEnd);

        if (found != connections.end())
            connections.erase (found);

        // connected follows the list and turns false when the last far end goes; removing an
        // absent far end only recomputes the flag.
        channelDetails.connected = ! connections.empty();
    }

    // Any add or remove clears every slot's modulated flag and raises the handler's change flag,
    // so the next block rereads every slot.
    mParameterHandler->clearAllModulatedFlags();
}

void ZELProcessorNodeBase::copyValueTree (juce::ValueTree tree, bool ignoreLocks)
{
    // An invalid tree is logged and refused, and the node keeps its properties.
    if (! tree.isValid())
    {
        logError ("Node " + juce::String (mNodeID) + " was given no property tree; its properties are kept.");
        return;
    }

    // This is a second handle to the same tree, used to read the locked values before the copy
    // overwrites them.
    auto present = mPropertyTree;

    if (! ignoreLocks)
    {
        // Locks live in the session tree, in a child named by the lock prefix plus the node id.
        if (auto* session = mProcessorInterface != nullptr ? mProcessorInterface->getSessionInfo() : nullptr)
        {
            const juce::Identifier lockListType (ZELSessionInfo::LOCKED_PROPS_PREFIX + juce::String (mNodeID));
            auto lockList = session->mSessionTree.getChildWithName (lockListType);

            // A missing lock list is created and appended empty to the session tree; an empty list
            // keeps nothing.
            if (! lockList.isValid())
            {
                lockList = juce::ValueTree (lockListType);
                session->mSessionTree.appendChild (lockList, nullptr);
            }

            for (int i = 0; i < lockList.getNumProperties(); ++i)
            {
                const auto name = lockList.getPropertyName (i);

                // Each property marked true in the lock list and present on the node gets the
                // node's current value written into the incoming tree, so the copy leaves it as it
                // was. For example, with gain locked at 0.5 and an incoming 0.9, the node keeps
                // 0.5. tree is a shared handle, so the caller's tree sees this write too.
                if ((bool) lockList.getProperty (name) && present.hasProperty (name))
                    tree.setProperty (name, present.getProperty (name), nullptr);
            }
        }
    }

    // This replaces all properties and children with the incoming ones; with ignoreLocks true, no
    // property is protected.
    mPropertyTree.copyPropertiesAndChildrenFrom (tree, nullptr);
}

//==============================================================================
int ZELProcessorNodeBase::getParameterRampLength (double sampleRate) const
{
    // With no processor or no host rate, the length is 0.
    double hostRate = 0.0;
    int hostBlock = 0;

    if (auto* processor = mProcessorInterface != nullptr ? mProcessorInterface->getProcessor() : nullptr)
    {
        hostRate = processor->getSampleRate();
        hostBlock = processor->getBlockSize();
    }

    // A parameter change glides over one host block's duration at the node's own rate.
    return hostRate > 0.0 ? (int) std::floor ((float) hostBlock / (float) hostRate * (float) sampleRate) : 0;
}

void ZELProcessorNodeBase::prepareToPlay (double sampleRate, int)
{
    mParameterHandler->resetSmoothers (getParameterRampLength (sampleRate));

    // Each circular buffer is sized to one second of history, sampleRate samples and at least 1.
    for (auto& buffer : mCircularBuffers)
        buffer.prepare ((int) sampleRate);
}

void ZELProcessorNodeBase::releaseResources()
{
    // This only marks the node unprepared; processBlockStart then has the graph prepare it again
    // before its next block.
    setPrepared (false);
}

void ZELProcessorNodeBase::reset()
{
    // This only raises a flag; the next processBlockStart flushes and resyncs.
    mResetPending.store (true, std::memory_order_relaxed);
}

void ZELProcessorNodeBase::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // A bypassed block of an unprepared node does nothing, while a prepared node asks the graph to
    // release it.
    if (! isPrepared())
        return;

    if (auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr)
        graph->releaseNode (mNodeID);
}

void ZELProcessorNodeBase::setBypassedState (bool isBypassed) noexcept
{
    // Leaving bypass flags a resync for the first unbypassed block, and entering bypass clears any
    // pending one.
    mBypassed.store (isBypassed, std::memory_order_relaxed);
    mResyncAfterBypass.store (! isBypassed, std::memory_order_relaxed);
}

void ZELProcessorNodeBase::suspendBetweenBlocks (bool shouldBeSuspended)
{
    // The graph reads the suspension flag without the callback lock: it is written only while
    // the node's renders are held out.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    // Renders are held out before the flag is set and let back in only after it is cleared, so no
    // render runs while the flag changes.
    if (shouldBeSuspended && graph != nullptr)
        graph->holdNodeRenders (mNodeID, true);

    suspendProcessing (shouldBeSuspended);

    if (! shouldBeSuspended && graph != nullptr)
        graph->holdNodeRenders (mNodeID, false);
}

void ZELProcessorNodeBase::playbackChanged (ZELPlaybackState state)
{
    // These only raise flags: processBlockStart handles a start before the parameter read and an
    // end after it.
    if (state == ZELPlaybackStarted)
        mPlaybackStartPending.store (true, std::memory_order_relaxed);
    else
        mPlaybackEndPending.store (true, std::memory_order_relaxed);
}

juce::String ZELProcessorNodeBase::getCustomizableDisplayName()
{
    // The node with id OrvelFilterNodeID gives an empty name; any other node gives its saved node
    // name.
    if (mNodeID == ZELNodeDefines::OrvelFilterNodeID)
        return {};

    return ZELNodeDefines::getNodeName (mNodeID);
}

//==============================================================================
void ZELProcessorNodeBase::processBlockStart (const juce::AudioBuffer<float>& buffer)
{
    // An unprepared node has the graph prepare it before this block is processed.
    if (! isPrepared())
        if (auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr)
            graph->prepareNode (mNodeID);

    assertUserPropertiesNotUsingDefault();

    // The host position is kept one block back and cleared for the new block.
    mPreviousHostPosition = mCurrentHostPosition;
    mCurrentHostPosition = {};

    // A playback start and a tempo change share one pass of re-initialisation and resync, and both
    // flags are lowered together.
    if (mPlaybackStartPending.load (std::memory_order_relaxed) || mTempoChangePending.load (std::memory_order_relaxed))
    {
        initMappedParameters();
        playbackStartSync();
        mPlaybackStartPending.store (false, std::memory_order_relaxed);
        mTempoChangePending.store (false, std::memory_order_relaxed);
    }

    if (mResetPending.load (std::memory_order_relaxed) || mResyncAfterBypass.load (std::memory_order_relaxed))
    {
        // jumped tells flushAndResync whether the host timeline has just skipped.
        const bool jumped = mProcessorInterface != nullptr && mProcessorInterface->didTimelineJustSkip();
        flushAndResync (jumped);
        mResetPending.store (false, std::memory_order_relaxed);
        mResyncAfterBypass.store (false, std::memory_order_relaxed);
    }

    // Parameters are read after any re-initialisation or flush above.
    processMappedParameters (buffer);

    // Playback end is handled last, after this block's parameters are read.
    if (mPlaybackEndPending.load (std::memory_order_relaxed))
    {
        playbackEnded();
        mPlaybackEndPending.store (false, std::memory_order_relaxed);
    }
}

void ZELProcessorNodeBase::logError (const juce::String& text) const
{
    // Errors go through the graph log, which drops them when there is no processor interface.
    ZELGraphLog::error (mProcessorInterface, text);
}
