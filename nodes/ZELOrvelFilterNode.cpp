#include "nodes/ZELOrvelFilterNode.h"

#include "constants/ZELNodeDefines.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "dsp/filter/ZELFilterModeValue.h"
#include "platform/ZELMemoryPages.h"
#include "platform/ZELNonFiniteSamples.h"
#include "platform/ZELSafeNumbers.h"
#include "platform/ZELVectorOps.h"
#include "core/ZELLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
using Info = ZELOrvelFilterNodeInfo;

namespace NonFinite = ZELNonFiniteSamples;

using StereoMagnitude = ZELOrvelFilterNode::StereoMagnitude;

/** Replaces the non-finite samples of both channels by 0 when the scan found one, and returns
    the peaks of what is left. */
inline StereoMagnitude silenceNonFinite (float* left, float* right, int numSamples, StereoMagnitude scanned) noexcept
{
    if (scanned.isFinite())
        return scanned;

    NonFinite::replaceNonFiniteByZero (left, numSamples);
    NonFinite::replaceNonFiniteByZero (right, numSamples);
    return StereoMagnitude::of (left, right, numSamples);
}

inline float wrapPhase (double phase) noexcept
{
    double p = phase - std::floor (phase);

    if (! std::isfinite (p))
        p = 0.0;

    return juce::jlimit (0.0f, ZELOptimizedSineOsc::maxPhase, (float) p);
}
} // namespace

//==============================================================================
ZELOrvelFilterNode::StereoMagnitude ZELOrvelFilterNode::StereoMagnitude::of (const float* l, const float* r, int numSamples) noexcept
{
    return { NonFinite::largestMagnitudeBits (l, numSamples), NonFinite::largestMagnitudeBits (r, numSamples) };
}

bool ZELOrvelFilterNode::StereoMagnitude::isFinite() const noexcept
{
    return left < NonFinite::infinityBits && right < NonFinite::infinityBits;
}

//==============================================================================
void ZELOrvelFilterNode::BlockFollower::tune (float attack, float release, int numSamples) noexcept
{
    bool recompute = false;

    if (numSamples != blockSize)
    {
        blockSize = numSamples;
        recompute = true;
    }

    attackSeconds = attack;
    releaseSeconds = release;
    depth = 1.0f;
    follower.setStyle (2);

    const float rate = follower.getSampleRate();
    const float attackT = attack / (float) blockSize * rate;
    const float releaseT = release / (float) blockSize * rate;

    if (recompute || attackT != attackSteps)
    {
        attackSteps = attackT;
        follower.setAttackCoefficient (attackT > 0.0f ? std::exp (-1.0f / attackT) : 0.0f);
    }

    if (recompute || releaseT != releaseSteps)
    {
        releaseSteps = releaseT;
        follower.setReleaseCoefficient (releaseT > 0.0f ? std::exp (-1.0f / releaseT) : 0.0f);
    }
}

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
    mDryWet.setMixingLaw (0);
    mAnalyzers = std::make_unique<ZELNodeFrequencyAnalyzer> (processorInterface);
    initUserDefinedProperties();
}

ZELOrvelFilterNode::~ZELOrvelFilterNode()
{
    mAnalyzers.reset();
    mCrossoverBank.reset();
    mFollower.reset();
    mFilter.reset();
}

//==============================================================================
const std::vector<std::pair<juce::Identifier, juce::var>>& ZELOrvelFilterNode::getUserPropertyDefaults()
{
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
    // name is stored as its number. The tree, the editor, the audio road and the next save then
    // agree on the mode in force.
    const auto savedMode = tree.getProperty (Info::FilterModePropertyIdentifier);
    const auto known = ZELFilterModeValue::fromValue (savedMode);
    const int mode = known.value_or (defaultFilterMode);

    tree.setProperty (Info::FilterModePropertyIdentifier, mode, nullptr); // nothing happens when it holds that number

    if (! known && mProcessorInterface != nullptr)
    {
        // A hostile file may hold megabytes there.
        constexpr int shownLength = 40;
        const auto text = savedMode.toString();
        const auto shown = text.length() > shownLength ? text.substring (0, shownLength) + "..." : text;

        mProcessorInterface->getLogStream() << ZELLog::warn << "Saved filter mode \"" << shown << "\" is not one of the modes; the default mode "
                                            << mode << " (" << ZELFilterModes::modes[(size_t) mode].name << ") is used." << ZELLog::flush;
    }

    if (! tree.hasProperty (Info::NormResonanceCurrentMappingPropertyIdentifier))
    {
        const int mode = (int) tree.getProperty (Info::FilterModePropertyIdentifier, 0);
        const int mapping = ZELFilterModes::infoFor (mode).bipolarResonance ? 1 : 0;
        tree.setProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, mapping, nullptr);

        if (auto* resonance = handler.getParameter (NormResonanceSlot))
            resonance->setCurrentMappingSkipModel (mapping);
    }

    if (isPrepared())
        handler.resetSmoothers (getParameterRampLength (getSampleRate()));

    for (auto* parameter : handler.getParameters())
    {
        if (parameter == nullptr || parameter->getParamInfo().mappings.size() < 2)
            continue;

        const auto& property = parameter->getParamInfo().currentMappingPropertyId;
        parameter->setCurrentMappingSkipModel ((int) tree.getProperty (property, 0));
    }
}

ZELOrvelFilterNode::CombLinePages::CombLinePages (juce::ValueTree& tree)
    : mTree (tree)
{
    mTree.addListener (this);
}

ZELOrvelFilterNode::CombLinePages::~CombLinePages()
{
    mTree.removeListener (this);
}

void ZELOrvelFilterNode::CombLinePages::publish (const ZELOrvelFilter* filter, int mode) noexcept
{
    const ZELSimpleCombFilter* combs[2] = { filter != nullptr ? &filter->getCombFilter().getCombA() : nullptr,
                                            filter != nullptr ? &filter->getCombFilter().getCombB() : nullptr };

    for (size_t i = 0; i < 2; ++i)
    {
        mStart[i].store (combs[i] != nullptr ? combs[i]->getLineMemory() : nullptr, std::memory_order_relaxed);
        mBytes[i].store (combs[i] != nullptr ? combs[i]->getLineBytes() : 0, std::memory_order_relaxed);
    }

    if (ZELFilterModes::familyOf (mode) == ZELFilterModes::Family::Comb)
        prefault();
}

void ZELOrvelFilterNode::CombLinePages::prefault() const noexcept
{
    for (size_t i = 0; i < 2; ++i)
        ZELMemoryPages::prefaultForWriting (mStart[i].load (std::memory_order_relaxed), mBytes[i].load (std::memory_order_relaxed));
}

void ZELOrvelFilterNode::CombLinePages::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == Info::FilterModePropertyIdentifier && tree == mTree
        && ZELFilterModes::familyOf ((int) tree.getProperty (property, -1)) == ZELFilterModes::Family::Comb)
        prefault();
}

void ZELOrvelFilterNode::selectFilterMode (int mode)
{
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

    if ((int) tree.getProperty (Info::MorphCurrentMappingPropertyIdentifier, 0) != morphMapping)
    {
        tree.setProperty (Info::MorphCurrentMappingPropertyIdentifier, morphMapping, nullptr);
        requestMorphReset();
    }

    if ((int) tree.getProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, 0) != resonanceMapping)
    {
        // Taken before the switch: the new mapping reads the same normalised value otherwise.
        auto* resonance = getParameterHandler().getParameter (NormResonanceSlot);
        const float resonanceBefore = resonance != nullptr ? resonance->getMappedValue() : 0.0f;

        tree.setProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, resonanceMapping, nullptr);
        requestResonance (resonanceBefore);
    }
}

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
    if (mCurrentHostPosition.valid)
        return mCurrentHostPosition.samplePosition;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            mCurrentHostPosition.samplePosition = position->getTimeInSamples().orFallback (0);
            mCurrentHostPosition.valid = true;
            return mCurrentHostPosition.samplePosition;
        }
    }

    return mPreviousHostPosition.valid ? mPreviousHostPosition.samplePosition : 0;
}

void ZELOrvelFilterNode::playbackStartSync()
{
    const double position = (double) getHostPositionInSamples();
    const double sampleRate = (double) mAmpModulator.getSampleRate();

    for (auto* oscillator : { &mAmpModulator.getLeftOscillator(), &mAmpModulator.getRightOscillator() })
    {
        const double frequency = (double) oscillator->getFrequency();
        float phase = 0.0f;

        if (frequency > 0.0 && std::isfinite (frequency))
        {
            const double period = sampleRate / frequency;
            const float r = (float) (std::fmod (position, period) / period);
            phase = wrapPhase ((double) (r + 0.0f));
        }

        oscillator->setPhase (phase);
    }
}

void ZELOrvelFilterNode::flushAndResync (bool timelineJumped)
{
    if (! timelineJumped)
        playbackStartSync();
}

void ZELOrvelFilterNode::initMappedParameters()
{
    auto& handler = getParameterHandler();

    for (int slot = 0; slot < NumSlots; ++slot)
    {
        if (auto* parameter = handler.getParameter (slot))
            parameter->resetRamp();

        mBlockValues[(size_t) slot] = handler.getMappedSlotValue (slot, 0);
    }
}

void ZELOrvelFilterNode::processMappedParameters (const juce::AudioBuffer<float>& buffer)
{
    getParameterHandler().readMappedSlotValues (mBlockValues.data(), buffer.getNumSamples());
}

void ZELOrvelFilterNode::initVoicedParameters (int)
{
    auto& handler = getParameterHandler();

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
    ZELProcessorNodeBase::prepareToPlay (sampleRate, maximumBlock);

    const auto rate = (float) sampleRate;
    const auto block = (float) maximumBlock;

    // The analysers stay; they take the new rate on the message thread when next shown.
    mAnalyzers->setNodeSampleRate (sampleRate);

    mFilter = std::make_unique<ZELOrvelFilter>();

    mCrossoverBank = std::make_unique<ZELMultiBandBank>();
    mCrossoverBank->setMaxNumBands (2);

    mFollower = std::make_unique<BlockFollower>();
    mFollower->follower.setSampleRate (rate);
    mFollower->follower.reset();

    mInputGain.prepareToPlay (rate, block);
    mOutputGain.prepareToPlay (rate, block);
    mAmpModDepthGain.prepareToPlay (rate, block);

    mDryWet.prepareToPlay (rate, block);
    mCrossoverBank->prepareToPlay (rate, block);
    mFilter->prepareToPlay (rate, block);
    mLimiter.prepareToPlay (rate, block);
    mAmpModulator.prepareToPlay (rate, block);

    mAmpModAmount.reset ((int) std::floor (sampleRate * 0.01));
    mAmpModAmount.setCurrentAndTargetValue (0.0f);

    mPreparedBlockSize = juce::jmax (1, maximumBlock);
    mCombLinePages.publish (mFilter.get(), mLiveProperties.filterMode.get());
    setPrepared (true);
}

void ZELOrvelFilterNode::releaseResources()
{
    setPrepared (false);
    mCombLinePages.publish (nullptr, 0);
    mFilter.reset();
    mCrossoverBank.reset();
    mFollower.reset();
}

//==============================================================================
void ZELOrvelFilterNode::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // No lock: the graph runs the block inside the node's render gate, which the node's
    // preparation, release and suspension close (see VarnockAudio::AudioProcessorGraph).
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (2, buffer.getNumChannels());

    // The block start reads no samples: the input's check waits for the chunk's first scan.
    processBlockStart (buffer);

    if (! isPrepared() || mFilter == nullptr || numChannels < 2)
    {
        buffer.clear();
        return;
    }

    if (numSamples <= 0)
        return;

    // Mode-change requests of the filter view; the new values arrive with the next block.
    applyModeChangeRequests();
    auto& handler = getParameterHandler();

    mBlockValues[CutoffSlot] = cutoffInHz (mBlockValues[CutoffSlot], handler.getParameter (CutoffSlot));

    mInputPeaks[0] = mInputPeaks[1] = 0.0f;
    mOutputPeaks[0] = mOutputPeaks[1] = 0.0f;

    if (numSamples <= mPreparedBlockSize)
    {
        processChunk (buffer, numSamples);
    }
    else
    {
        // Longer than prepared (the graph never does this): the road runs in prepared-size chunks.
        const auto followedValues = mBlockValues;

        for (int start = 0; start < numSamples; start += mPreparedBlockSize)
        {
            const int length = juce::jmin (mPreparedBlockSize, numSamples - start);
            mChunkPointers = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            mChunkView.setDataToReferTo (mChunkPointers.data(), 2, length);
            mBlockValues = followedValues;
            processChunk (mChunkView, length);
        }
    }

    setMeterValues (mInputPeaks[0], mInputPeaks[1], mOutputPeaks[0], mOutputPeaks[1]);

    repairNonFiniteStates();
    publishForDisplay();
}

void ZELOrvelFilterNode::processChunk (juce::AudioBuffer<float>& buffer, int n)
{
    auto& values = mBlockValues;
    auto& analyzers = *mAnalyzers;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // A host may send anything; the double-precision filter states would keep a NaN for ever.
    const auto input = silenceNonFinite (left, right, n, StereoMagnitude::of (left, right, n));

    if (analyzers.mFeedInput)
    {
        analyzers.getInputAnalyzer().pushBlock (left, right, n);
        analyzers.mFeedInput = false;
    }

    mAmpModAmount.setTargetValue (values[AmpModSlot]);
    const bool crossoverActive = ! mLiveProperties.lowBandBypass.get();
    const auto gained = applyInputGainAndKeepDry (buffer, n, crossoverActive, input);

    float* wetLeft = left;
    float* wetRight = right;
    splitLowBand (crossoverActive, left, right, n, wetLeft, wetRight);

    if (values[CutoffFollowSlot] != 0.0f || values[MorphFollowSlot] != 0.0f)
        applyEnvelopeFollow (NonFinite::magnitudeFromBits (gained.left), NonFinite::magnitudeFromBits (gained.right), n);

    modulateAmplitude (wetLeft, wetRight, n);

    // Sums inside the engines overflow on huge but finite input (a square wave near the largest
    // float): a non-finite sample they give becomes silence, and the engine starts again from rest.
    mFilter->process (mLiveProperties.filterMode.get(), values[CutoffSlot], values[NormResonanceSlot],
                      values[SpreadSlot], values[MorphSlot], wetLeft, wetRight, n);

    mOutputGain.setGainDb (values[OutputGainSlot]);
    mLimiter.setMode (mLiveProperties.outputLimiterMode.get());

    const auto& mix = mDryWet.getSmoothedValue (0);
    const bool engineGivesTheOutput = ! crossoverActive && ! mix.isSmoothing() && mix.getTargetValue() >= 1.0f
                                      && mOutputGain.leavesSamplesAsTheyAre() && ! mLimiter.changesSamples();

    if (! engineGivesTheOutput)
    {
        if (! StereoMagnitude::of (wetLeft, wetRight, n).isFinite())
        {
            silenceNonFinite (wetLeft, wetRight, n, { NonFinite::infinityBits, NonFinite::infinityBits });
            mFilter->resetEngines();
        }

        if (crossoverActive)
            joinBands (buffer, n);

        applyDryWet (buffer, n);
        mOutputGain.processBlock (buffer);
        mLimiter.processBlock (left, right, n);
    }

    // The sum of the bands, the dry mix and the output gain can still overflow a huge input;
    // with the limiter off nothing else stands between them and the host. Where nothing came
    // after the engine, this one scan checks the engine's output too.
    const auto scanned = StereoMagnitude::of (left, right, n);
    const auto output = silenceNonFinite (left, right, n, scanned);

    if (engineGivesTheOutput && ! scanned.isFinite())
        mFilter->resetEngines();

    if (! analyzers.mFeedInput)
    {
        analyzers.getOutputAnalyzer().pushBlock (left, right, n);
        analyzers.mFeedInput = true;
    }

    mOutputPeaks[0] = juce::jmax (mOutputPeaks[0], NonFinite::magnitudeFromBits (output.left));
    mOutputPeaks[1] = juce::jmax (mOutputPeaks[1], NonFinite::magnitudeFromBits (output.right));
}

ZELOrvelFilterNode::StereoMagnitude ZELOrvelFilterNode::applyInputGainAndKeepDry (juce::AudioBuffer<float>& buffer, int n, bool crossoverActive,
                                                                                  StereoMagnitude inputPeaks) noexcept
{
    mInputGain.setGainDb (mBlockValues[InputGainSlot]);
    mDryWet.setMixTarget (mBlockValues[DryWetSlot]);

    // The dry path carries the gain unless the gain only feeds the filter. It is kept only
    // where it is heard or the crossover's all-pass runs over it (whose state must move on).
    const auto& mix = mDryWet.getSmoothedValue (0);
    const bool keepDry = crossoverActive || mix.isSmoothing() || mix.getTargetValue() < 1.0f;
    auto& dry = mDryWet.getDryBuffer();
    const bool inputSendMode = mLiveProperties.inputSendMode.get();
    const bool gainChangesSamples = ! mInputGain.leavesSamplesAsTheyAre();

    if (! inputSendMode && gainChangesSamples)
        mInputGain.processBlock (buffer);

    if (keepDry)
    {
        dry.copyFrom (0, 0, buffer, 0, 0, n);
        dry.copyFrom (1, 0, buffer, 1, 0, n);
    }

    if (inputSendMode && gainChangesSamples)
        mInputGain.processBlock (buffer);

    // Peaks after the gain; a gain that left the samples as they were leaves the scan's.
    if (gainChangesSamples)
        inputPeaks = StereoMagnitude::of (buffer.getReadPointer (0), buffer.getReadPointer (1), n);

    mInputPeaks[0] = juce::jmax (mInputPeaks[0], NonFinite::magnitudeFromBits (inputPeaks.left));
    mInputPeaks[1] = juce::jmax (mInputPeaks[1], NonFinite::magnitudeFromBits (inputPeaks.right));
    return inputPeaks;
}

void ZELOrvelFilterNode::splitLowBand (bool crossoverActive, float* left, float* right, int n, float*& wetLeft, float*& wetRight) noexcept
{
    if (crossoverActive != mCrossoverActive.load (std::memory_order_relaxed))
    {
        mCrossoverActive.store (crossoverActive, std::memory_order_relaxed);
        mCrossoverChanged.store (true, std::memory_order_relaxed);
    }

    if (! crossoverActive)
        return;

    mCrossoverRanInBlock = true;
    auto& bank = *mCrossoverBank;
    auto& dry = mDryWet.getDryBuffer();
    splitAtCrossover (bank, mBlockValues[LowCrossoverFreqSlot], left, right, dry.getWritePointer (0), dry.getWritePointer (1), n);

    auto& bands = bank.getBandBuffer();

    if (mLiveProperties.monoLowBandActive.get())
    {
        float* lowLeft = bands.getWritePointer (0);
        float* lowRight = bands.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const float mono = (lowLeft[i] + lowRight[i]) * 0.5f;
            lowLeft[i] = mono;
            lowRight[i] = mono;
        }
    }

    wetLeft = bands.getWritePointer (2);
    wetRight = bands.getWritePointer (3);
}

void ZELOrvelFilterNode::modulateAmplitude (float* wetLeft, float* wetRight, int n) noexcept
{
    // Full depth up to 625 Hz, silent from 10 kHz.
    const float cutoff = mBlockValues[CutoffSlot];
    const bool modulatorPrepared = mAmpModulator.isPrepared();

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        side.frequency.setTarget (cutoff, modulatorPrepared);
        side.phaseOffset.setTarget (0.0f, modulatorPrepared);
    }

    const float depthDb = cutoff >= 625.0f ? (juce::jmin (cutoff, 10000.0f) - 625.0f) / 9375.0f * mAmpModDepthGain.getFloorDb()
                                           : 0.0f;
    mAmpModDepthGain.setGainDb (depthDb);

    if (! mAmpModAmount.isSmoothing() && mAmpModAmount.getCurrentValue() == 0.0f)
        advanceAmpModulationWithoutEffect (n);
    else
        applyAmpModulation (wetLeft, wetRight, n);
}

void ZELOrvelFilterNode::joinBands (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    // The low band (untouched) plus the processed high band.
    auto& bank = *mCrossoverBank;
    auto& bands = bank.getBandBuffer();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    if (! buffer.hasBeenCleared())
    {
        ZELVectorOps::clear (left, n);
        ZELVectorOps::clear (right, n);
    }

    for (int band = 0; band < bank.getNumBands(); ++band)
    {
        ZELVectorOps::add (left, bands.getReadPointer (2 * band), left, n);
        ZELVectorOps::add (right, bands.getReadPointer (2 * band + 1), right, n);
    }
}

void ZELOrvelFilterNode::applyEnvelopeFollow (float leftPeak, float rightPeak, int n) noexcept
{
    auto& values = mBlockValues;
    auto& follower = *mFollower;

    follower.tune (mLiveProperties.followAttack.get(), mLiveProperties.followRelease.get(), n);
    follower.leftPeak = leftPeak;
    follower.rightPeak = rightPeak;
    follower.envelope = follower.follower.processSampleAbs (juce::jmax (std::abs (follower.leftPeak), std::abs (follower.rightPeak)));

    const float v = juce::jlimit (0.0f, 1.0f, follower.envelope * follower.depth);

    // Cutoff, in a logarithmic space over 8.17 Hz .. 20 kHz.
    const float position = (values[CutoffSlot] - 8.17f) / 19991.83f * 999.0f + 1.0f;
    const float x = position > 0.0f ? std::log10 (position) / 3.0f : 0.0f;
    const float y = juce::jlimit (0.0f, 1.0f, values[CutoffFollowSlot] * v + x);
    values[CutoffSlot] = (std::pow (1000.0f, y) - 1.0f) / 999.0f * 19991.83f + 8.17f;

    // Morph: in the bipolar mapping the follow acts twice as strongly and may go down to -1.
    float morphFollow = values[MorphFollowSlot];
    float lowest = 0.0f;

    if (auto* morph = getParameterHandler().getParameter (MorphSlot))
    {
        if (morph->getCurrentMappingIndex() > 0)
        {
            morphFollow *= 2.0f;
            lowest = -1.0f;
        }
    }

    values[MorphSlot] = juce::jlimit (lowest, 1.0f, values[MorphSlot] + v * morphFollow);
}

void ZELOrvelFilterNode::applyAmpModulation (float* left, float* right, int n) noexcept
{
    auto leftSide = mAmpModulator.getSide (0);
    auto rightSide = mAmpModulator.getSide (1);

    for (int i = 0; i < n; ++i)
    {
        const float sl = leftSide.getNextValue();
        const float sr = rightSide.getNextValue();

        mAmpModDepthGain._updateGain();
        const float g = mAmpModDepthGain.getLinearGain();

        const float ml = 0.5f + 0.5f * g * sl;
        const float mr = 0.5f + 0.5f * g * sr;
        const float a = mAmpModAmount.getNextValue();

        left[i] = left[i] * (1.0f - a) + 2.0f * a * ml * left[i];
        right[i] = right[i] * (1.0f - a) + 2.0f * a * mr * right[i];
    }
}

void ZELOrvelFilterNode::advanceAmpModulationWithoutEffect (int n) noexcept
{
    // At an amount of 0 the signal passes unchanged: only the modulator's state moves on, each
    // oscillator by the block's phase increment in one step. While the frequencies glide (the
    // cutoff moved), both channels' sums run in one loop: two independent additions per sample
    // instead of one chain after the other.
    double cycles[2] = { 0.0, 0.0 };
    bool gliding[2];

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        gliding[channel] = side.frequency.isSmoothing() || side.phaseOffset.isSmoothing();
    }

    auto left = mAmpModulator.getSide (0);
    auto right = mAmpModulator.getSide (1);

    if (gliding[0] && gliding[1] && left.frequency.glidesAs (right.frequency) && left.phaseOffset.glidesAs (right.phaseOffset))
    {
        // Both sides follow the same cutoff (always, once prepared): one side's sum serves both.
        cycles[0] = cycles[1] = left.frequency.sumOfNextValues (n);
        left.phaseOffset.skip (n);
        right.frequency = left.frequency;
        right.phaseOffset = left.phaseOffset;
    }
    else if (gliding[0] && gliding[1])
    {
        // Local copies keep the ramps in registers; the values are the same.
        ZELSmoothedValue frequency[2] = { left.frequency, right.frequency };
        ZELSmoothedValue offset[2] = { left.phaseOffset, right.phaseOffset };

        for (int i = 0; i < n; ++i)
        {
            cycles[0] += (double) frequency[0].getNextValue();
            offset[0].getNextValue();
            cycles[1] += (double) frequency[1].getNextValue();
            offset[1].getNextValue();
        }

        left.frequency = frequency[0];
        right.frequency = frequency[1];
        left.phaseOffset = offset[0];
        right.phaseOffset = offset[1];
    }
    else
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            auto side = mAmpModulator.getSide (channel);

            if (gliding[channel])
            {
                for (int i = 0; i < n; ++i)
                {
                    cycles[channel] += (double) side.frequency.getNextValue();
                    side.phaseOffset.getNextValue();
                }
            }
            else
            {
                cycles[channel] = (double) n * (double) side.frequency.getNextValue();
            }
        }
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        auto& oscillator = side.oscillator;
        oscillator.setFrequency (side.frequency.getCurrentValue());
        oscillator.setPhaseOffset (side.phaseOffset.getCurrentValue());
        oscillator.setPhase (wrapPhase ((double) oscillator.getPhase() + cycles[channel] / (double) oscillator.getSampleRate()));
    }

    if (mAmpModDepthGain.isRamping() && n > 0)
    {
        // The first n - 1 steps in one tight loop; the last converts the gain as a sample would.
        mAmpModDepthGain.getSmoothedValue (0).skip (n - 1);
        mAmpModDepthGain._updateGain();
    }

    mAmpModAmount.skip (n);
}

void ZELOrvelFilterNode::applyDryWet (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    auto& dry = mDryWet.getDryBuffer();
    auto& mix = mDryWet.getSmoothedValue (0);

    for (int channel = 0; channel < 2; ++channel)
    {
        float* wet = buffer.getWritePointer (channel);
        const float* dryData = dry.getReadPointer (channel);

        if (mix.isSmoothing())
        {
            // Both channels follow the same ramp: the second channel replays the first's values.
            auto ramp = mix;

            for (int i = 0; i < n; ++i)
                wet[i] = ZELDryWet::mix (dryData[i], wet[i], ramp.getNextValue());

            if (channel == 1)
                mix = ramp;

            continue;
        }

        const float m = mix.getTargetValue();

        if (m >= 1.0f)
            continue;

        if (m <= 0.0f)
        {
            std::copy (dryData, dryData + n, wet);
            continue;
        }

        for (int i = 0; i < n; ++i)
            wet[i] = dryData[i] * (1.0f - m) + wet[i] * m;
    }
}

void ZELOrvelFilterNode::repairNonFiniteStates() noexcept
{
    // Double-precision states keep a NaN or an infinity for ever; a block that overflowed one
    // must not silence the node for good.
    if (mFilter != nullptr && mFilter->hasNonFiniteState())
        mFilter->resetEngines();

    // The crossovers' states change only where they ran; every block ends with them finite.
    if (mCrossoverBank != nullptr && std::exchange (mCrossoverRanInBlock, false))
    {
        for (int i = 0; i < mCrossoverBank->getNumCrossovers(); ++i)
        {
            auto* crossover = mCrossoverBank->getCrossover (i);

            if (crossover->lowPass.hasNonFiniteState() || crossover->highPass.hasNonFiniteState()
                || crossover->allPassA.hasNonFiniteState() || crossover->allPassB.hasNonFiniteState())
            {
                crossover->lowPass.resetStates();
                crossover->highPass.resetStates();
                crossover->allPassA.resetStates();
                crossover->allPassB.resetStates();
            }
        }
    }

    if (mFollower != nullptr && ! std::isfinite (mFollower->follower.getEnvelope()))
        mFollower->follower.reset();
}

float ZELOrvelFilterNode::cutoffInHz (float value, const ZELParameter* cutoff) noexcept
{
    if (cutoff != nullptr && cutoff->getCurrentMappingIndex() == 1)
        return 440.0f * std::pow (2.0f, (value - 69.0f) / 12.0f);

    return value;
}

void ZELOrvelFilterNode::splitAtCrossover (ZELMultiBandBank& bank, float frequency, const float* left, const float* right,
                                           float* dryLeft, float* dryRight, int n) noexcept
{
    bank.setNumCrossoversUsed (juce::jmin (bank.getNumCrossovers(), 1));
    bank.setCrossoverFrequency (frequency);
    bank.split (left, right, n);
    bank.matchPhase (dryLeft, dryRight, n);
}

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
    juce::AudioBuffer<float> silence { 4, blockSize }; // the input's two channels, then the dry path's
    std::array<float, NumSlots> lastValues {};
    int lastMode = -1;
    bool lastLowBand = false;
    int blocksLeft = 0;
};

void ZELOrvelFilterNode::publishResponseWithoutAudio()
{
    if (isPrepared())
        return;

    if (mResponseWithoutAudio == nullptr)
        mResponseWithoutAudio = std::make_unique<ResponseWithoutAudio>();

    // The values the parameters hold now, as a block reads them once their ramps have ended.
    auto& handler = getParameterHandler();
    std::array<float, NumSlots> values {};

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

    if (lowBandActive)
        splitAtCrossover (response.crossovers, values[LowCrossoverFreqSlot], silence.getReadPointer (0), silence.getReadPointer (1),
                          silence.getWritePointer (2), silence.getWritePointer (3), ResponseWithoutAudio::blockSize);
    response.filter.process (mode, cutoffInHz (values[CutoffSlot], handler.getParameter (CutoffSlot)),
                             values[NormResonanceSlot], values[SpreadSlot], values[MorphSlot], silence.getWritePointer (0),
                             silence.getWritePointer (1), ResponseWithoutAudio::blockSize);

    mDisplayHandover.publish (response.filter, &response.crossovers, juce::jlimit (0.0f, 1.0f, values[DryWetSlot]), lowBandActive);
}

void ZELOrvelFilterNode::publishForDisplay() noexcept
{
    // The amount the last sample was mixed with (the road's own reading of the ramp).
    const auto& mix = mDryWet.getSmoothedValue (0);
    const float dryWet = juce::jlimit (0.0f, 1.0f, mix.isSmoothing() ? mix.getCurrentValue() : mix.getTargetValue());

    mDisplayHandover.publish (*mFilter, mCrossoverBank.get(), dryWet, mCrossoverActive.load (std::memory_order_relaxed));
}
