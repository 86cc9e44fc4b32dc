#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** A group of processing nodes of which one slot is active at a time. This product builds none;
    the graph manager only hands out its (empty) lists. */
class ZELProcessorGroup
{
public:
    ZELProcessorGroup (juce::ValueTree propertyTree, juce::Identifier activeSlotProperty, std::vector<int> slotNodeIDs)
        : mPropertyTree (std::move (propertyTree)),
          mActiveSlotProperty (std::move (activeSlotProperty)),
          mSlotNodeIDs (std::move (slotNodeIDs))
    {
    }

    /** The node id of the active slot; -1 when the property does not index a slot. */
    int getActiveProcessorSlotNodeID() const
    {
        const int slot = (int) mPropertyTree.getProperty (mActiveSlotProperty);
        return juce::isPositiveAndBelow (slot, (int) mSlotNodeIDs.size()) ? mSlotNodeIDs[(size_t) slot] : -1;
    }

private:
    juce::ValueTree mPropertyTree;
    juce::Identifier mActiveSlotProperty;
    std::vector<int> mSlotNodeIDs;
};

/** A bank of processor groups; none exist in this product. */
class ZELProcessorGroupBank
{
public:
    virtual ~ZELProcessorGroupBank() = default;
};
