/*
 * Keeps a node's numbered parameter slots and turns them into one smoothed, mapped value per slot
 * per block. setParameterPointer binds a parameter to a slot and hooks it to the shared
 * mSlotsChanged flag. readMappedSlotValues either copies the cached values or rereads the slots
 * that changed, ramp or are modulated, through getMappedSlotValue. A modulated slot is read
 * through _calcParamReturnMapped instead of the plain smoothed path. Edits to a mapping property
 * in the node's tree switch the matching parameter's mapping.
 */
#include "graph/ZELNodeHandler_Parameters.h"

#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameter.h"

#include <algorithm>

// Each per-slot vector takes its size from mSlots, which is declared first and so is built before
// the others read its size; a negative count gives an empty table.
ZELNodeHandler_Parameters::ZELNodeHandler_Parameters (ZELProcessorNodeBase& node, int numSlots)
    : mSlots ((size_t) juce::jmax (0, numSlots), nullptr),
      mLastNormalisedValues (mSlots.size()),
      mSlotOffsets (mSlots.size()),
      mModulatedSlots (mSlots.size()),
      mModulationStates (mSlots.size()),
      mNode (node),
      mLastSlotValues (mSlots.size(), 0.0f)
{
    // The slots' bits must fit the word of slots read again.
    jassert (mSlots.size() <= 32);

    // Stores explicit starting values: each slot starts unmodulated, with zero offset and a zero
    // last normalised value.
    for (size_t i = 0; i < mSlots.size(); ++i)
    {
        mLastNormalisedValues[i].store (0.0f);
        mSlotOffsets[i].store (0.0f);
        mModulatedSlots[i].store (false);
    }

    // Listening to the node's tree routes mapping-property edits to valueTreePropertyChanged; the
    // destructor removes this listener.
    mNode.getPropertyTree().addListener (this);
}

ZELNodeHandler_Parameters::~ZELNodeHandler_Parameters()
{
    // Every bound parameter is unhooked from mSlotsChanged first, so none keeps a pointer into the
    // handler being destroyed.
    for (auto* parameter : mSlots)
        if (parameter != nullptr)
            parameter->setChangeSignal (nullptr);

    mNode.getPropertyTree().removeListener (this);
    mModulationStates.clear();
}

int ZELNodeHandler_Parameters::getNumSlotsForNodeType (int nodeType)
{
    return nodeType == 0 ? 11 : 0;
}

//==============================================================================
void ZELNodeHandler_Parameters::setParameterPointer (int slot, ZELParameter* parameter,
                                                     std::map<juce::String, ZELModIdentifierCache>&)
{
    // An out-of-range slot asserts in debug builds and otherwise leaves the table unchanged.
    if (! isValidSlot (slot))
    {
        jassertfalse;
        return;
    }

    // A newly bound slot starts unmodulated, so its first read takes the plain smoothed path.
    mModulatedSlots[(size_t) slot].store (false);

    // The previous parameter stops raising this handler's flag, so only the newly bound one
    // signals.
    if (auto* previous = mSlots[(size_t) slot])
        previous->setChangeSignal (nullptr);

    mSlots[(size_t) slot] = parameter;

    if (parameter != nullptr)
        parameter->setChangeSignal (&mSlotsChanged);

    // The release store publishes the new pointer to the audio thread's acquire exchange in
    // readMappedSlotValues, which then rereads every slot.
    mSlotsChanged.store (true, std::memory_order_release);

    if (parameter != nullptr && parameter->getParamInfo().mappings.size() > 1)
        mNode.getPropertyTree().setProperty (parameter->getParamInfo().currentMappingPropertyId,
                                             parameter->getCurrentMappingIndex(), nullptr);
}

ZELParameter* ZELNodeHandler_Parameters::getParameter (int slot) const noexcept
{
    return isValidSlot (slot) ? mSlots[(size_t) slot] : nullptr;
}

//==============================================================================
float ZELNodeHandler_Parameters::getMappedSlotValue (int slot, int numSamples)
{
    // An unbound or out-of-range slot reads 0 and leaves the read-again mask untouched.
    auto* parameter = getParameter (slot);

    if (parameter == nullptr)
        return 0.0f;

    // This is the slot's bit in mSlotsToReadAgain; for example, slot 3 gives 0b1000.
    const auto bit = 1u << (unsigned) slot;
    float value;

    // Modulated slots take the handler's own read and keep their bit set, so every block reads
    // them afresh.
    if (parameter->getParamInfo().isModulatable && mModulatedSlots[(size_t) slot].load (std::memory_order_relaxed))
    {
        value = _calcParamReturnMapped (slot, parameter, true, numSamples);
        mSlotsToReadAgain |= bit;
    }
    else
    {
        // A new host value resets the slot's offset and records the new normalised value before
        // the ramp is advanced.
        if (parameter->consumeNewValue())
        {
            mSlotOffsets[(size_t) slot].store (0.0f, std::memory_order_relaxed);
            mLastNormalisedValues[(size_t) slot].store (parameter->getValue(), std::memory_order_relaxed);
        }

        value = parameter->getNextSmoothMappedValue (numSamples);

        // While the ramp is still moving, the slot is read again next block; once it settles, the
        // bit clears and readMappedSlotValues copies the cached value.
        if (parameter->getSmoothedValue().isSmoothing())
            mSlotsToReadAgain |= bit;
        else
            mSlotsToReadAgain &= ~bit;
    }

    // This cache is what readMappedSlotValues copies on blocks that do not reread the slot.
    mLastSlotValues[(size_t) slot] = value;
    return value;
}

// values must hold at least getNumSlots() floats; each call writes every one of them.
void ZELNodeHandler_Parameters::readMappedSlotValues (float* values, int numSamples)
{
    // A plain read first: nearly always nothing changed, and the exchange is a locked instruction.
    const bool changed = mSlotsChanged.load (std::memory_order_relaxed)
                         && mSlotsChanged.exchange (false, std::memory_order_acq_rel);
    const int numSlots = (int) mSlots.size();

    // Nothing changed and nothing is ramping or modulated, so the whole table is the cached
    // values.
    if (! changed && mSlotsToReadAgain == 0)
    {
        std::copy (mLastSlotValues.begin(), mLastSlotValues.end(), values);
        return;
    }

    // After a change every slot is reread, since the flag does not say which slot raised it;
    // otherwise only slots with a set bit are reread. For example, mask 0b101 rereads slots 0 and
    // 2 and copies the rest.
    for (int slot = 0; slot < numSlots; ++slot)
        values[slot] = changed || (mSlotsToReadAgain & (1u << (unsigned) slot)) != 0 ? getMappedSlotValue (slot, numSamples)
                                                                                     : mLastSlotValues[(size_t) slot];
}

// Unlike getMappedSlotValue, this read does not consume a new value and leaves the cache, offsets
// and read-again mask alone.
float ZELNodeHandler_Parameters::getVoicedSlotValue (int slot)
{
    auto* parameter = getParameter (slot);

    if (parameter == nullptr)
        return 0.0f;

    // Passing store false keeps the last normalised value and offset as the block read left them.
    if (parameter->getParamInfo().isModulatable && mModulatedSlots[(size_t) slot].load (std::memory_order_relaxed))
        return _calcParamReturnMapped (slot, parameter, false, 0);

    return parameter->getNextSmoothMappedValue (0);
}

float ZELNodeHandler_Parameters::_calcParamReturnMapped (int slot, ZELParameter* parameter, bool store, int numSamples)
{
    // Advances the parameter's ramp exactly as the plain read does, then maps the clamped value.
    parameter->getNextSmoothMappedValue (numSamples);
    // Clamping keeps mapValue's input within 0..1; for example, a smoothed 1.2 is mapped as 1.0.
    const float clamped = juce::jlimit (0.0f, 1.0f, parameter->getSmoothedValue().getCurrentValue());

    // Only the block read stores, so the voiced path leaves the values the views read unchanged.
    if (store && isValidSlot (slot))
    {
        mSlotOffsets[(size_t) slot].store (0.0f, std::memory_order_relaxed);
        mLastNormalisedValues[(size_t) slot].store (clamped, std::memory_order_relaxed);
    }

    return parameter->mapValue (clamped);
}

//==============================================================================
float ZELNodeHandler_Parameters::getSlotOffset (int slot) const noexcept
{
    return isValidSlot (slot) ? mSlotOffsets[(size_t) slot].load (std::memory_order_relaxed) : 0.0f;
}

float ZELNodeHandler_Parameters::getLastNormalisedValue (int slot) const noexcept
{
    return isValidSlot (slot) ? mLastNormalisedValues[(size_t) slot].load (std::memory_order_relaxed) : 0.0f;
}

void ZELNodeHandler_Parameters::setSlotModulated (int slot, bool isModulated) noexcept
{
    if (isValidSlot (slot))
    {
        // Switching modulation raises the change flag, so the next block rereads every slot and
        // takes the new path.
        mModulatedSlots[(size_t) slot].store (isModulated, std::memory_order_relaxed);
        mSlotsChanged.store (true, std::memory_order_release);
    }
}

bool ZELNodeHandler_Parameters::isSlotModulated (int slot) const noexcept
{
    return isValidSlot (slot) && mModulatedSlots[(size_t) slot].load (std::memory_order_relaxed);
}

void ZELNodeHandler_Parameters::clearAllModulatedFlags() noexcept
{
    // At its next read each slot goes back to the plain smoothed path.
    for (auto& flag : mModulatedSlots)
        flag.store (false, std::memory_order_relaxed);

    mSlotsChanged.store (true, std::memory_order_release);
}

void ZELNodeHandler_Parameters::resetSmoothers (int rampLength)
{
    for (auto* parameter : mSlots)
        if (parameter != nullptr)
            parameter->setRampLength (rampLength);
}

//==============================================================================
void ZELNodeHandler_Parameters::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Several slots may share the changed property, and every matching bound parameter is
    // switched.
    auto& nodeTree = mNode.getPropertyTree();

    for (auto* parameter : mSlots)
    {
        if (parameter == nullptr || parameter->getParamInfo().currentMappingPropertyId != property)
            continue;

        // A removed property is skipped, so the parameter keeps its present mapping instead of
        // reading the missing value as index 0.
        if (! nodeTree.hasProperty (property))
            continue;

        // No lock against the audio thread: the mapping index and the values are atomics, and
        // the slot's next read takes the switch (it raises the change flag).
        parameter->setCurrentMappingSkipModel ((int) nodeTree.getProperty (property));
    }
}
