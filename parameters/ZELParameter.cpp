#include "parameters/ZELParameter.h"
#include "parameters/ZELHostValue.h"
#include "platform/ZELApproximatelyEqual.h"
#include "parameters/ZELMusicNoteText.h"

#include <cmath>

ZELParameter::ZELParameter (int parameterIndex, ZELProcessorInterface* processorInterface, ZELParamInfo paramInfo)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (paramInfo.hostId, paramInfo.versionHint),
                                           paramInfo.hostName,
                                           juce::AudioProcessorParameterWithIDAttributes()
                                               .withLabel ({})
                                               .withCategory (juce::AudioProcessorParameter::genericParameter)
                                               .withMeta (false)
                                               .withAutomatable (true)
                                               .withInverted (false)),
      ZELProcessorAccess (processorInterface),
      mParameterIndex (parameterIndex),
      mParamInfo (std::move (paramInfo)),
      mMappingConversion (std::make_unique<ZELParameterMappingConversion> (*this)),
      mPendingCalls ([this] (uint32_t calls) { deliverPendingCalls (calls); })
{
    // Every row has at least one mapping; an empty record gets a neutral one so that the
    // parameter never reads outside its list.
    if (mParamInfo.mappings.isEmpty())
    {
        Mapping neutral;
        neutral.name = "Percent";
        neutral.range = juce::NormalisableRange<double> (0.0, 1.0);
        neutral.valueToText = [] (float value, bool) { return juce::String (value); };
        neutral.unitName = [] (float) { return juce::String(); };
        neutral.textToValue = [] (const juce::String& text) { return juce::jlimit (0.0f, 1.0f, text.getFloatValue()); };
        mParamInfo.mappings.add (neutral);
    }

    mCurrentMappingIndex.store (juce::jlimit (0, mParamInfo.mappings.size() - 1, mParamInfo.defaultMappingIndex));
    mMappedValue.store (getCurrentMapping().defaultValue);
    mNormalisedValue.store (normaliseValue (mMappedValue.load()));
}

ZELParameter::~ZELParameter() = default;

//==============================================================================
float ZELParameter::mapValue (float normalisedValue) const
{
    // A host may send anything; a value that is not a number maps to the range start.
    if (std::isnan (normalisedValue))
        normalisedValue = 0.0f;

    const auto& range = getCurrentMapping().range;
    return (float) range.snapToLegalValue (range.convertFrom0to1 ((double) normalisedValue));
}

float ZELParameter::normaliseValue (float mappedValue) const
{
    const auto& range = getCurrentMapping().range;

    if (std::isnan (mappedValue))
        mappedValue = (float) range.start;

    // Within the range first: a curve's inverse need not hold outside it.
    return (float) range.convertTo0to1 (juce::jlimit (range.start, range.end, (double) mappedValue));
}

float ZELParameter::getValue() const
{
    return mNormalisedValue.load();
}

void ZELParameter::setValue (float newValue)
{
    setValueIgnoringListener (newValue, nullptr);
}

float ZELParameter::getDefaultValue() const
{
    return normaliseValue (getCurrentMapping().defaultValue);
}

int ZELParameter::getNumSteps() const
{
    const auto& range = getCurrentMapping().range;

    if (range.interval > 0.0)
        return (int) ((range.end - range.start) / range.interval) + 1;

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String ZELParameter::getText (float normalisedValue, int) const
{
    const auto& mapping = getCurrentMapping();
    const auto value = (float) mapping.range.convertFrom0to1 ((double) normalisedValue);

    // Hosts show the text in their own fonts, which may lack the accidental signs.
    return ZELGraphicHelpers::getEscapedMusicNoteString (mapping.valueToText (value, true));
}

float ZELParameter::getValueForText (const juce::String& text) const
{
    const auto& mapping = getCurrentMapping();
    return normaliseValue ((float) mapping.range.snapToLegalValue ((double) mapping.textToValue (text)));
}

//==============================================================================
void ZELParameter::setValueIgnoringListener (float newValue, Listener*)
{
    const auto accepted = ZELHostValue::normalised ((double) newValue);

    if (! accepted.has_value())
        return;

    const auto normalisedValue = (float) *accepted;
    storeValue (normalisedValue, mapValue (normalisedValue));
}

void ZELParameter::setMappedValueAsSaved (float mappedValue)
{
    if (! std::isfinite (mappedValue))
        return;

    const auto& range = getCurrentMapping().range;
    const auto legal = (float) range.snapToLegalValue (juce::jlimit (range.start, range.end, (double) mappedValue));
    storeValue (normaliseValue (legal), legal);
}

void ZELParameter::storeValue (float normalisedValue, float mappedValue)
{
    // The value is the ramp's target: the next read of the ramp takes it up.
    mNormalisedValue.store (normalisedValue);
    mMappedValue.store (mappedValue);

    tellListeners (valueChangedCall);
    mHasNewValue.store (true);
    raiseChangeSignal();
}

void ZELParameter::setMappedValueIgnoringListenerNotifyingHost (float mappedValue, Listener* listener)
{
    setValueIgnoringListener (normaliseValue (mappedValue), listener);
    sendValueChangedMessageToListeners (getValue());
}

float ZELParameter::getNextSmoothMappedValue (int numSamples)
{
    applyRampRequests();
    const float normalised = mSmoothedValue.skip (numSamples);
    const int mappingIndex = mCurrentMappingIndex.load();

    // A value that rests maps to what it mapped to in the block before: the mapping curves
    // are pure functions, so the cached result is the same to the bit.
    if (normalised == mLastSmoothNormalised && mappingIndex == mLastSmoothMappingIndex)
        return mLastSmoothMapped;

    mLastSmoothNormalised = normalised;
    mLastSmoothMappingIndex = mappingIndex;
    mLastSmoothMapped = mapValue (normalised);
    return mLastSmoothMapped;
}

void ZELParameter::applyRampRequests() noexcept
{
    // Plain reads first: the requests come only with a preparation or a mapping switch, and a
    // locked exchange in every block for each parameter would cost more than the rest of it.
    if (mRequestedRampLength.load() != noRampLengthRequest)
    {
        const int length = mRequestedRampLength.exchange (noRampLengthRequest);

        if (length != noRampLengthRequest)
            mSmoothedValue.reset (length);
    }

    if (mRampResetRequested.load() && mRampResetRequested.exchange (false))
        mSmoothedValue.setCurrentAndTargetValue (mRequestedRampStart.load());

    // JUCE 7 compares ramp targets exactly; a target within float rounding starts no new ramp.
    const float target = mNormalisedValue.load();

    if (! approximatelyEqual (target, mSmoothedValue.getTargetValue()))
        mSmoothedValue.setTargetValue (target);
}

void ZELParameter::setRampLength (int stepsPerRamp)
{
    mRequestedRampLength.store (stepsPerRamp);
    resetRamp();
}

void ZELParameter::resetRamp()
{
    // The start value first: the flag hands it over.
    mRequestedRampStart.store (mNormalisedValue.load());
    mRampResetRequested.store (true);
    raiseChangeSignal();
}

//==============================================================================
void ZELParameter::setCurrentMappingSkipModel (int mappingIndex)
{
    const auto numMappings = mParamInfo.mappings.size();
    mappingIndex = juce::jlimit (0, numMappings - 1, mappingIndex);

    if (mappingIndex == mCurrentMappingIndex.load())
    {
        mMappingConversion->remember (mappingIndex);
        return;
    }

    mCurrentMappingIndex.store (mappingIndex);
    raiseChangeSignal();
    tellListeners (mappingChangedCall);

    const auto normalised = getValue();
    const auto& newMapping = getCurrentMapping();

    // Re-expresses the unchanged normalised position in the new units.
    auto keepPosition = [&]
    {
        const auto mapped = mapValue (normalised);
        setMappedValueIgnoringListenerNotifyingHost (mapped);
        mMappingConversion->remember (mappingIndex, mapped);
    };

    if (! mKeepsValueAcrossMappings)
    {
        keepPosition();
    }
    else
    {
        // Still in the old mapping's units: the switch has not recomputed it.
        const auto oldValue = mMappedValue.load();
        const auto lastMapping = mMappingConversion->getLastMapping();
        mMappingConversion->rememberValue (oldValue);

        if (lastMapping == newMapping.name)
        {
            // Same units: nothing to convert.
        }
        else if (lastMapping.isNull())
        {
            mMappingConversion->remember (mappingIndex, (float) newMapping.range.snapToLegalValue (oldValue));
        }
        else
        {
            std::optional<float> converted;

            if (ZELParameterMappingConversion::isMappingSupported (lastMapping)
                && ZELParameterMappingConversion::isMappingSupported (newMapping.name))
            {
                const auto bpm = mProcessorInterface != nullptr ? mProcessorInterface->getLastBPM() : 120.0f;
                converted = ZELParameterMappingConversion::convert (oldValue, lastMapping, newMapping.name, bpm);
            }

            if (converted.has_value())
            {
                const auto mapped = (float) newMapping.range.snapToLegalValue (*converted);
                setMappedValueIgnoringListenerNotifyingHost (mapped);
                mMappingConversion->remember (mappingIndex, mapped);
            }
            else
            {
                keepPosition();
            }
        }
    }

    // The signal path jumps to the new units at once instead of gliding between them.
    resetRamp();
}

//==============================================================================
void ZELParameter::sendModulatorConnectionChangedMessage (int modulatorSlot)
{
    mListeners.callExcludingOnMessageThread (nullptr, [this, modulatorSlot] (Listener* l)
    {
        l->modulatorConnectionChanged (paramID, modulatorSlot);
    });

    mHasNewValue.store (true);
    raiseChangeSignal();
}

void ZELParameter::sendLockStateChangedMessage()
{
    mListeners.callExcludingOnMessageThread (nullptr, [this] (Listener* l) { l->lockStateChanged (paramID); });
}

void ZELParameter::addListener (Listener* listener)
{
    mListeners.add (listener);
    mPendingCalls.setActive (mListeners.size() > 0);
}

void ZELParameter::removeListener (Listener* listener)
{
    mListeners.remove (listener);
    mPendingCalls.setActive (mListeners.size() > 0);
}

void ZELParameter::tellListeners (PendingCall call)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        deliverPendingCalls (call);
    else
        mPendingCalls.request (call);
}

void ZELParameter::deliverPendingCalls (uint32_t calls)
{
    if ((calls & mappingChangedCall) != 0)
        mListeners.callExcludingOnMessageThread (nullptr, [this] (Listener* l) { l->parameterMappingChanged (paramID); });

    if ((calls & valueChangedCall) != 0)
        mListeners.callExcludingOnMessageThread (nullptr, [this] (Listener* l) { l->parameterChanged (paramID); });
}
