/*
 * Runs the node's two-channel filter and connects it to the parameter handler, the property tree,
 * the analysers and the display. State restores normalise the filter mode and the parameter
 * mappings. Preparation sets up the signal path and publishes the comb lines' memory before
 * marking the node prepared. Each block turns the slot values into Settings, runs the signal path
 * with the analyser feed, then publishes meters and the filter for the display. While the node is
 * unprepared, publishResponseWithoutAudio runs silence through a private filter so the display
 * still shows a response.
 */
#include "nodes/ZELOrvelFilterNode.h"

#include "constants/ZELNodeDefines.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "dsp/filter/ZELFilterModeValue.h"
#include "platform/ZELMemoryPages.h"
#include "core/ZELLogger.h"

#include <cmath>
#include <utility>

namespace
{
using Info = ZELOrvelFilterNodeInfo;
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties ZELOrvelFilterNode::filterNodeBuses()
{
    return BusesProperties()
        .withInput ("Inputs", juce::AudioChannelSet::discreteChannels (2), true)
        .withOutput ("Outputs", juce::AudioChannelSet::discreteChannels (2), true);
}

ZELOrvelFilterNode::ZELOrvelFilterNode (ZELProcessorInterface* processorInterface)
    : ZELProcessorNodeBase (processorInterface, ZELNodeDefines::OrvelFilterNodeID, 0, filterNodeBuses())
{
    // The feed keeps a plain pointer to analysers the node owns; the signal path calls it from the
    // audio thread.
    mAnalyzers = std::make_unique<ZELNodeFrequencyAnalyzer> (processorInterface);
    mAnalyzerFeed.analyzers = mAnalyzers.get();
    initUserDefinedProperties();
}

ZELOrvelFilterNode::~ZELOrvelFilterNode()
{
    // The feed's pointer is cleared before the analysers it points at are deleted, and the signal
    // path is released last.
    mAnalyzerFeed.analyzers = nullptr;
    mAnalyzers.reset();
    mSignalPath.release();
}

//==============================================================================
const std::vector<std::pair<juce::Identifier, juce::var>>& ZELOrvelFilterNode::getUserPropertyDefaults()
{
    // One list serves two callers: initUserDefinedProperties writes every entry, and
    // stateInformationUpdated adds only the entries a restored tree lacks.
    static const std::vector<std::pair<juce::Identifier, juce::var>> defaults {
        { Info::FilterModePropertyIdentifier, defaultFilterMode },
        { Info::FollowAttackPropertyIdentifier, (double) defaultFollowAttack },
        { Info::FollowReleasePropertyIdentifier, (double) defaultFollowRelease },
        { Info::LowBandBypassPropertyIdentifier, true },
        { Info::MonoLowBandActivePropertyIdentifier, false },
        { Info::InputSendModePropertyIdentifier, false },
        { Info::OutputLimiterModePropertyIdentifier, 0 }
    };

    return defaults;
}

void ZELOrvelFilterNode::initUserDefinedProperties()
{
    // The defaults go into the tree before the cached values bind to it, so each binding finds its
    // property present.
    auto& tree = getPropertyTree();

    for (const auto& [property, value] : getUserPropertyDefaults())
        tree.setProperty (property, value, nullptr);

    auto& cache = mLiveProperties;
    cache.filterMode.referTo (tree, Info::FilterModePropertyIdentifier, nullptr, defaultFilterMode);
    cache.followAttack.referTo (tree, Info::FollowAttackPropertyIdentifier, nullptr, defaultFollowAttack);
    cache.followRelease.referTo (tree, Info::FollowReleasePropertyIdentifier, nullptr, defaultFollowRelease);
    cache.lowBandBypass.referTo (tree, Info::LowBandBypassPropertyIdentifier, nullptr, true);
    cache.monoLowBandActive.referTo (tree, Info::MonoLowBandActivePropertyIdentifier, nullptr, false);
    cache.inputSendMode.referTo (tree, Info::InputSendModePropertyIdentifier, nullptr, false);
    cache.outputLimiterMode.referTo (tree, Info::OutputLimiterModePropertyIdentifier, nullptr, 0);

    assertUserPropertiesNotUsingDefault();
}

void ZELOrvelFilterNode::stateInformationUpdated (bool)
{
    auto& tree = getPropertyTree();
    auto& handler = getParameterHandler();

    // A state saved before a property existed lacks it: the property takes its default.
    for (const auto& [property, value] : getUserPropertyDefaults())
        if (! tree.hasProperty (property))
            tree.setProperty (property, value, nullptr);

    // Every way a mode arrives (a host's state, a preset, a sub-preset) ends here. A value that
    // names no mode (a damaged or hand-edited file) gives the default mode; a mode given by its
    // name is stored as its number. The tree, the editor, the signal path and the next save then
    // agree on the mode in force.
    const auto savedMode = tree.getProperty (Info::FilterModePropertyIdentifier);
    // The result is empty when the stored value names no mode, which is the only case that falls
    // back to the default.
    const auto known = ZELFilterModeValue::fromValue (savedMode);
    const int mode = known.value_or (defaultFilterMode);

    // A mode restored by name is replaced by its number here.
    tree.setProperty (Info::FilterModePropertyIdentifier, mode, nullptr); // nothing happens when it holds that number

    // The warning needs the processor interface; without one, the mode is still corrected but
    // nothing is logged.
    if (! known && mProcessorInterface != nullptr)
    {
        // A hostile file may hold megabytes there.
        constexpr int shownLength = 40;
        const auto text = savedMode.toString();
        // A 100-character value is logged as its first 40 characters followed by "...", and a
        // 12-character value is logged whole.
        const auto shown = text.length() > shownLength ? text.substring (0, shownLength) + "..." : text;

        mProcessorInterface->getLogStream() << ZELLog::warn << "Saved filter mode \"" << shown << "\" is not one of the modes; the default mode "
                                            << mode << " (" << ZELFilterModes::modes[(size_t) mode].name << ") is used." << ZELLog::flush;
    }

    // In a state that lacks the resonance mapping, the mapping comes from the stored mode's row: 1
    // for bipolar resonance, otherwise 0. The parameter is switched directly as well.
    if (! tree.hasProperty (Info::NormResonanceCurrentMappingPropertyIdentifier))
    {
        const int mode = (int) tree.getProperty (Info::FilterModePropertyIdentifier, 0);
        const int mapping = ZELFilterModes::infoFor (mode).bipolarResonance ? 1 : 0;
        tree.setProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, mapping, nullptr);

        if (auto* resonance = handler.getParameter (NormResonanceSlot))
            resonance->setCurrentMappingSkipModel (mapping);
    }

    // Smoothers have a ramp length only once a rate is known, so an unprepared node skips them.
    if (isPrepared())
        handler.resetSmoothers (getParameterRampLength (getSampleRate()));

    // Parameters with fewer than two mappings are skipped. Each of the others takes the index
    // stored under its own property, or 0 when that property is absent.
    for (auto* parameter : handler.getParameters())
    {
        if (parameter == nullptr || parameter->getParamInfo().mappings.size() < 2)
            continue;

        const auto& property = parameter->getParamInfo().currentMappingPropertyId;
        parameter->setCurrentMappingSkipModel ((int) tree.getProperty (property, 0));
    }
}

// Listens to the node's tree so that a switch into a comb mode prefaults the comb lines at once.
ZELOrvelFilterNode::CombLinePages::CombLinePages (juce::ValueTree& tree)
    : mTree (tree)
{
    mTree.addListener (this);
}

ZELOrvelFilterNode::CombLinePages::~CombLinePages()
{
    mTree.removeListener (this);
}

// Records where both comb lines' memory starts and how many bytes it spans, or null and 0 when
// there is no filter (release passes nullptr). Pages are touched only when the mode belongs to the
// comb family.
void ZELOrvelFilterNode::CombLinePages::publish (const ZELOrvelFilter* filter, int mode) noexcept
{
    const ZELSimpleCombFilter* combs[2] = { filter != nullptr ? &filter->getCombFilter().getCombA() : nullptr,
                                            filter != nullptr ? &filter->getCombFilter().getCombB() : nullptr };

    for (size_t i = 0; i < 2; ++i)
    {
        // The relaxed stores are read back by prefault, both here and from the tree listener.
        mStart[i].store (combs[i] != nullptr ? combs[i]->getLineMemory() : nullptr, std::memory_order_relaxed);
        mBytes[i].store (combs[i] != nullptr ? combs[i]->getLineBytes() : 0, std::memory_order_relaxed);
    }

    if (ZELFilterModes::familyOf (mode) == ZELFilterModes::Family::Comb)
        prefault();
}

// Prefaults for writing whatever span publish last recorded for each of the two comb lines.
void ZELOrvelFilterNode::CombLinePages::prefault() const noexcept
{
    for (size_t i = 0; i < 2; ++i)
        ZELMemoryPages::prefaultForWriting (mStart[i].load (std::memory_order_relaxed), mBytes[i].load (std::memory_order_relaxed));
}

void ZELOrvelFilterNode::CombLinePages::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only this node's tree and only its mode property count; a missing mode reads as -1 and never
    // matches the comb family.
    if (property == Info::FilterModePropertyIdentifier && tree == mTree
        && ZELFilterModes::familyOf ((int) tree.getProperty (property, -1)) == ZELFilterModes::Family::Comb)
        prefault();
}

void ZELOrvelFilterNode::selectFilterMode (int mode)
{
    // The mode is clamped before it reaches the tree, so the stored mode and the mapping switch
    // use the same number.
    mode = ZELFilterModes::clampMode (mode);
    getPropertyTree().setProperty (Info::FilterModePropertyIdentifier, mode, nullptr);
    switchMappingsForMode (mode);
}

void ZELOrvelFilterNode::switchMappingsForMode (int mode)
{
    // Outside the table no row applies: both mappings unipolar, as for the basic modes.
    const auto inTable = mode >= 0 && mode <= ZELFilterModes::lastMode;
    const auto& row = ZELFilterModes::infoFor (mode);
    const int morphMapping = inTable && row.bipolarMorph ? 1 : 0;
    const int resonanceMapping = inTable && row.bipolarResonance ? 1 : 0;

    auto& tree = getPropertyTree();

    // A mapping is written, and a request raised, only when it differs from the stored one, so
    // reselecting a mode changes nothing.
    if ((int) tree.getProperty (Info::MorphCurrentMappingPropertyIdentifier, 0) != morphMapping)
    {
        tree.setProperty (Info::MorphCurrentMappingPropertyIdentifier, morphMapping, nullptr);
        // The morph request later sets morph to 0 on the audio thread.
        requestMorphReset();
    }

    if ((int) tree.getProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, 0) != resonanceMapping)
    {
        // Taken before the switch: the new mapping reads the same normalised value otherwise.
        auto* resonance = getParameterHandler().getParameter (NormResonanceSlot);
        // With no resonance parameter, 0 is requested instead.
        const float resonanceBefore = resonance != nullptr ? resonance->getMappedValue() : 0.0f;

        tree.setProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, resonanceMapping, nullptr);
        requestResonance (resonanceBefore);
    }
}

// Runs at the start of each prepared block on the audio thread. exchange(false) clears each flag
// as it is taken, so a request is applied once. Resonance is written as the absolute requested
// value: -0.4 becomes 0.4.
void ZELOrvelFilterNode::applyModeChangeRequests()
{
    auto& handler = getParameterHandler();

    // Plain reads first: a request that is not there, as nearly always, costs no locked exchange.
    if (mResonanceRequest.load() && mResonanceRequest.exchange (false))
        if (auto* resonance = handler.getParameter (NormResonanceSlot))
            resonance->setMappedValueIgnoringListenerNotifyingHost (std::abs (mResonanceRequestValue.load()), nullptr);

    if (mMorphRequest.load() && mMorphRequest.exchange (false))
        if (auto* morph = handler.getParameter (MorphSlot))
            morph->setMappedValueIgnoringListenerNotifyingHost (0.0f, nullptr);
}

juce::int64 ZELOrvelFilterNode::getHostPositionInSamples()
{
    // The position is cached, so the play head is asked at most once while the cache stays valid.
    if (mCurrentHostPosition.valid)
        return mCurrentHostPosition.samplePosition;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            // A position without a sample time counts as 0.
            mCurrentHostPosition.samplePosition = position->getTimeInSamples().orFallback (0);
            mCurrentHostPosition.valid = true;
            return mCurrentHostPosition.samplePosition;
        }
    }

    // With no play head or no position, the previous cached position is used, otherwise 0.
    return mPreviousHostPosition.valid ? mPreviousHostPosition.samplePosition : 0;
}

void ZELOrvelFilterNode::playbackStartSync()
{
    // Puts the modulator's phase at the host's current sample position.
    mSignalPath.syncModulatorPhase ((double) getHostPositionInSamples());
}

void ZELOrvelFilterNode::flushAndResync (bool timelineJumped)
{
    // Resyncs only when the timeline did not jump.
    if (! timelineJumped)
        playbackStartSync();
}

void ZELOrvelFilterNode::initMappedParameters()
{
    auto& handler = getParameterHandler();

    // Every slot restarts its ramp and takes its mapped value at sample 0 as the block's starting
    // value.
    for (int slot = 0; slot < NumSlots; ++slot)
    {
        if (auto* parameter = handler.getParameter (slot))
            parameter->resetRamp();

        mBlockValues[(size_t) slot] = handler.getMappedSlotValue (slot, 0);
    }
}

void ZELOrvelFilterNode::processMappedParameters (const juce::AudioBuffer<float>& buffer)
{
    // Fills every slot's value for this block's length from the handler.
    getParameterHandler().readMappedSlotValues (mBlockValues.data(), buffer.getNumSamples());
}

void ZELOrvelFilterNode::initVoicedParameters (int)
{
    auto& handler = getParameterHandler();

    // The voice number is ignored; every slot takes the handler's voiced value.
    for (int slot = 0; slot < NumSlots; ++slot)
        mBlockValues[(size_t) slot] = handler.getVoicedSlotValue (slot);
}

void ZELOrvelFilterNode::processVoicedParameters (int voice)
{
    initVoicedParameters (voice);
}

//==============================================================================
void ZELOrvelFilterNode::prepareToPlay (double sampleRate, int maximumBlock)
{
    // The base class is prepared first, then the node's own parts.
    ZELProcessorNodeBase::prepareToPlay (sampleRate, maximumBlock);

    // The analysers stay; they take the new rate on the message thread when next shown.
    mAnalyzers->setNodeSampleRate (sampleRate);

    // The path is prepared before publishing, because publish reads its filter's comb lines. The
    // prepared flag is set last, so processBlock only runs the path after both steps.
    mSignalPath.prepare (sampleRate, maximumBlock);
    mCombLinePages.publish (mSignalPath.getFilter(), mLiveProperties.filterMode.get());
    setPrepared (true);
}

void ZELOrvelFilterNode::releaseResources()
{
    // The prepared flag is cleared first, and the pages are cleared before the signal path is
    // released.
    setPrepared (false);
    mCombLinePages.publish (nullptr, 0);
    mSignalPath.release();
}

//==============================================================================
void ZELOrvelFilterNode::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // No lock: the graph runs the block inside the node's render gate, which the node's
    // preparation, release and suspension close (see VarnockAudio::AudioProcessorGraph).
    const int numSamples = buffer.getNumSamples();
    // Only the first two channels are processed, even when the buffer has more.
    const int numChannels = juce::jmin (2, buffer.getNumChannels());

    // The block start reads no samples: the input's check waits for the chunk's first scan.
    processBlockStart (buffer);

    // A block that cannot run leaves silence rather than passing its input through.
    if (! isPrepared() || ! mSignalPath.isPrepared() || numChannels < 2)
    {
        buffer.clear();
        return;
    }

    // A zero-length block returns before any requests are applied or settings are read.
    if (numSamples <= 0)
        return;

    // Mode-change requests of the filter view; the new values arrive with the next block.
    applyModeChangeRequests();

    const auto settings = readSettings();

    // The crossover change flag is raised only when the low band's state differs from the previous
    // block's.
    if (settings.lowBandActive != mCrossoverActive.load (std::memory_order_relaxed))
    {
        mCrossoverActive.store (settings.lowBandActive, std::memory_order_relaxed);
        mCrossoverChanged.store (true, std::memory_order_relaxed);
    }

    // The feed lets the path hand its input and output samples to the analysers during processing.
    mSignalPath.process (settings, buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, &mAnalyzerFeed);

    // What the block ran with, the follower's moves included.
    const auto& ran = mSignalPath.getLastSettings();
    // The display and meters show the cutoff and morph the follower actually moved to, not the
    // parameter values.
    mBlockValues[CutoffSlot] = ran.cutoffHz;
    mBlockValues[MorphSlot] = ran.morph;

    setMeterValues (mSignalPath.getInputPeak (0), mSignalPath.getInputPeak (1), mSignalPath.getOutputPeak (0),
                    mSignalPath.getOutputPeak (1));
    publishForDisplay();
}

// The cutoff converted to Hz is written back into the slot value before it is copied into
// Settings.
ZELOrvelFilterSignalPath::Settings ZELOrvelFilterNode::readSettings() noexcept
{
    auto& handler = getParameterHandler();
    auto& values = mBlockValues;
    values[CutoffSlot] = cutoffInHz (values[CutoffSlot], handler.getParameter (CutoffSlot));

    const auto* morph = handler.getParameter (MorphSlot);

    ZELOrvelFilterSignalPath::Settings settings;
    settings.filterMode = mLiveProperties.filterMode.get();
    settings.inputGainDb = values[InputGainSlot];
    settings.outputGainDb = values[OutputGainSlot];
    settings.dryWet = values[DryWetSlot];
    settings.cutoffHz = values[CutoffSlot];
    settings.resonance = values[NormResonanceSlot];
    settings.spread = values[SpreadSlot];
    settings.morph = values[MorphSlot];
    settings.ampMod = values[AmpModSlot];
    settings.lowCrossoverHz = values[LowCrossoverFreqSlot];
    settings.cutoffFollow = values[CutoffFollowSlot];
    settings.morphFollow = values[MorphFollowSlot];
    // Morph is bipolar whenever its current mapping index is above 0.
    settings.bipolarMorph = morph != nullptr && morph->getCurrentMappingIndex() > 0;
    settings.followAttackSeconds = mLiveProperties.followAttack.get();
    settings.followReleaseSeconds = mLiveProperties.followRelease.get();
    // The low band is active when its bypass property is false.
    settings.lowBandActive = ! mLiveProperties.lowBandBypass.get();
    settings.monoLowBand = mLiveProperties.monoLowBandActive.get();
    settings.inputGainFeedsOnlyFilter = mLiveProperties.inputSendMode.get();
    settings.limiterMode = mLiveProperties.outputLimiterMode.get();
    return settings;
}

void ZELOrvelFilterNode::AnalyzerFeed::inputReady (const float* left, const float* right, int n) noexcept
{
    // Input and output blocks alternate. The input is pushed only while mFeedInput is true, then
    // the flag flips, so a second input call before the output call is dropped.
    if (analyzers->mFeedInput)
    {
        analyzers->getInputAnalyzer().pushBlock (left, right, n);
        analyzers->mFeedInput = false;
    }
}

void ZELOrvelFilterNode::AnalyzerFeed::outputReady (const float* left, const float* right, int n) noexcept
{
    // The output is pushed only after an input was pushed, and then the flag returns to true for
    // the next block.
    if (! analyzers->mFeedInput)
    {
        analyzers->getOutputAnalyzer().pushBlock (left, right, n);
        analyzers->mFeedInput = true;
    }
}

float ZELOrvelFilterNode::cutoffInHz (float value, const ZELParameter* cutoff) noexcept
{
    // Mapping 1 reads the value as a note number: 69 gives 440 Hz, 81 gives 880 Hz and 57 gives
    // 220 Hz. Any other mapping is already in Hz.
    if (cutoff != nullptr && cutoff->getCurrentMappingIndex() == 1)
        return 440.0f * std::pow (2.0f, (value - 69.0f) / 12.0f);

    return value;
}

// A filter and crossover bank of its own, run at responseRateWithoutAudio, so the display has a
// response while the node's real path is not prepared.
struct ZELOrvelFilterNode::ResponseWithoutAudio
{
    static constexpr int blockSize = 512;

    ResponseWithoutAudio()
    {
        const auto rate = (float) responseRateWithoutAudio;
        filter.prepareToPlay (rate, (float) blockSize);
        crossovers.setMaxNumBands (2);
        crossovers.prepareToPlay (rate, (float) blockSize);
    }

    /** Whether the engines have the values yet: after a change they glide to them for
        settleBlocks blocks, and then rest until the next change. */
    bool needsBlocks (const std::array<float, NumSlots>& values, int mode, bool lowBand) noexcept
    {
        // Any change to values, mode or low band restarts the count at settleBlocks. The next 32
        // calls return true, and the 33rd returns false until something changes again.
        if (values != lastValues || mode != lastMode || lowBand != lastLowBand)
        {
            lastValues = values;
            lastMode = mode;
            lastLowBand = lowBand;
            blocksLeft = settleBlocks;
        }

        if (blocksLeft == 0)
            return false;

        --blocksLeft;
        return true;
    }

    // A third of a second of audio, longer than any of the engines' glides.
    static constexpr int settleBlocks = 32;

    ZELOrvelFilter filter;
    ZELMultiBandBank crossovers;
    // Four channels of 512 samples; splitAtCrossover reads channels 0 and 1 and writes channels 2
    // and 3.
    juce::AudioBuffer<float> silence { 4, blockSize }; // the input's two channels, then the dry path's
    std::array<float, NumSlots> lastValues {};
    int lastMode = -1;
    bool lastLowBand = false;
    int blocksLeft = 0;
};

void ZELOrvelFilterNode::publishResponseWithoutAudio()
{
    // Once the node is prepared, the audio path publishes for the display instead.
    if (isPrepared())
        return;

    // Created only on first use, so a node that is always prepared never allocates it.
    if (mResponseWithoutAudio == nullptr)
        mResponseWithoutAudio = std::make_unique<ResponseWithoutAudio>();

    // The values the parameters hold now, as a block reads them once their ramps have ended.
    auto& handler = getParameterHandler();
    std::array<float, NumSlots> values {};

    // A slot without a parameter stays at 0.
    for (int slot = 0; slot < NumSlots; ++slot)
        if (auto* parameter = handler.getParameter (slot))
            values[(size_t) slot] = parameter->mapValue (parameter->getValue());

    auto& response = *mResponseWithoutAudio;
    const auto mode = mLiveProperties.filterMode.get();
    const bool lowBandActive = ! mLiveProperties.lowBandBypass.get();

    // Nothing to draw anew: an idle editor costs nothing here.
    if (! response.needsBlocks (values, mode, lowBandActive))
        return;

    // A block of silence lets the engines take the values (and glide to them as audio would).
    auto& silence = response.silence;
    silence.clear();

    // The split runs only when the low band is active, and uses the crossover frequency from the
    // slot values.
    if (lowBandActive)
        ZELOrvelFilterSignalPath::splitAtCrossover (response.crossovers, values[LowCrossoverFreqSlot], silence.getReadPointer (0), silence.getReadPointer (1),
                                                    silence.getWritePointer (2), silence.getWritePointer (3), ResponseWithoutAudio::blockSize);
    // The filter runs in place on channels 0 and 1, with the cutoff converted to Hz just as
    // readSettings converts it.
    response.filter.process (mode, cutoffInHz (values[CutoffSlot], handler.getParameter (CutoffSlot)),
                             values[NormResonanceSlot], values[SpreadSlot], values[MorphSlot], silence.getWritePointer (0),
                             silence.getWritePointer (1), ResponseWithoutAudio::blockSize);

    // Dry/wet is clamped to the range 0 to 1 before it is published.
    mDisplayHandover.publish (response.filter, &response.crossovers, juce::jlimit (0.0f, 1.0f, values[DryWetSlot]), lowBandActive);
}

void ZELOrvelFilterNode::publishForDisplay() noexcept
{
    // Publishes the live path's filter, crossovers, last mix and crossover state after every block
    // that ran.
    mDisplayHandover.publish (*mSignalPath.getFilter(), mSignalPath.getCrossoverBank(), mSignalPath.getMixOfLastSample(),
                              mCrossoverActive.load (std::memory_order_relaxed));
}
