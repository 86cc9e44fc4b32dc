#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ZELParameter;
class ZELProcessorNodeBase;

/** A node's table of parameter slots: the host parameters bound to numbered slots, read once per
    block per slot as a smoothed mapped value. It keeps each parameter's current value mapping in
    step with the node's property tree and holds the per-slot modulation bookkeeping.

    Threads: binding (setParameterPointer) happens while the instance is built. The slot reads
    run on the audio thread (and in the node's preparation, never during a block); the last
    values, offsets and modulated flags are atomics the views may read at any time. The tree's
    mapping properties change on the message thread, which switches the parameter's mapping
    (atomics, taken by the slot's next read; no lock against the audio thread). The bound parameters raise the handler's change flag on any
    thread (ZELParameter::setChangeSignal); only the audio thread lowers it. */
class ZELNodeHandler_Parameters : private juce::ValueTree::Listener
{
public:
    /** The node tree bindings of one modulator connection of one slot. */
    struct ParameterToModulatorState
    {
        juce::CachedValue<float> amount;
        juce::CachedValue<bool> bypass;
        juce::CachedValue<bool> bipolar;
        juce::CachedValue<float> remapSkew;
        juce::String amountName, bypassName, bipolarName, remapSkewName, depthModRangeName;
        juce::CachedValue<float> depthModRange;
    };

    /** For one parameter id: the modulation property identifiers of each kind, one per slot. */
    struct ZELModIdentifierCache
    {
        std::vector<juce::Identifier> modAmount, modBypass, modBiPolar, modRemapSkew, depthModRange;
    };

    ZELNodeHandler_Parameters (ZELProcessorNodeBase& node, int numSlots);
    ~ZELNodeHandler_Parameters() override;

    /** The slot count of a node type: 11 for the filter node (type 0), none for any other. */
    static int getNumSlotsForNodeType (int nodeType);

    //==============================================================================
    /** Binds a parameter to a slot; a parameter with several mappings writes its current mapping
        index into the node tree. A slot outside the table is ignored. */
    void setParameterPointer (int slot, ZELParameter* parameter, std::map<juce::String, ZELModIdentifierCache>& cache);

    int getNumSlots() const noexcept { return (int) mSlots.size(); }
    ZELParameter* getParameter (int slot) const noexcept;
    const std::vector<ZELParameter*>& getParameters() const noexcept { return mSlots; }

    //==============================================================================
    /** Audio thread, the mapped hooks: the slot's smoothed mapped value after numSamples samples
        (0 leaves the ramp where it is). */
    float getMappedSlotValue (int slot, int numSamples);

    /** Audio thread, the mapped hooks for every slot at once: values[slot] := getMappedSlotValue
        (slot, numSamples). A slot whose parameter has changed nothing since its last read (no
        set, ramp request, mapping switch or modulation switch, and no ramp running) gives its
        last value unread: a read would return that very value. */
    void readMappedSlotValues (float* values, int numSamples);

    /** Audio thread, the voiced hooks: the slot's mapped value without advancing or taking the
        new value. */
    float getVoicedSlotValue (int slot);

    /** The handler's own read: advances the ramp by numSamples, clamps it to 0..1 and maps it. */
    float _calcParamReturnMapped (int slot, ZELParameter* parameter, bool store, int numSamples);

    //==============================================================================
    float getSlotOffset (int slot) const noexcept;
    float getLastNormalisedValue (int slot) const noexcept;

    /** A set flag routes the slot through the handler's own read. */
    void setSlotModulated (int slot, bool isModulated) noexcept;
    bool isSlotModulated (int slot) const noexcept;
    void clearAllModulatedFlags() noexcept;

    /** The node's preparation: every bound parameter's ramp gets this length and restarts at its
        present value. */
    void resetSmoothers (int rampLength);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    bool isValidSlot (int slot) const noexcept { return juce::isPositiveAndBelow (slot, (int) mSlots.size()); }

    std::vector<ZELParameter*> mSlots;
    std::vector<std::atomic<float>> mLastNormalisedValues;
    std::vector<std::atomic<float>> mSlotOffsets;
    std::vector<std::atomic<bool>> mModulatedSlots;
    std::vector<std::vector<std::unique_ptr<ParameterToModulatorState>>> mModulationStates;
    ZELProcessorNodeBase& mNode;

    // Raised by the bound parameters (any thread) and by the modulation switches; taken by the
    // block's read of all slots. Raised at first, so that the first block reads every slot.
    std::atomic<bool> mSlotsChanged { true };

    // The audio thread's: each slot's last read value, and the slots read again even without a
    // change (ramping or modulated).
    std::vector<float> mLastSlotValues;
    std::uint32_t mSlotsToReadAgain = 0;

    JUCE_DECLARE_NON_COPYABLE (ZELNodeHandler_Parameters)
};
