/*
 * Binds a control to one property of a value tree picked by node id, keeps the control refreshed
 * from it and writes edits back. setNodePropertyID records the id, subscribes to the first id's
 * tree and refreshes at once. valueTreePropertyChanged filters by the bound identifier and runs
 * the refresh on the message thread, posting it there behind a weak reference when the change
 * arrives on another thread. disconnectFromNodes and the destructor unsubscribe from the tree of
 * every recorded id.
 */
#include "ui/toolkit/ZELValueTreeControlBase.h"

#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELSessionInfo.h"

ZELValueTreeControlBase::ZELValueTreeControlBase (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    // The weak-reference anchor is made here, on the message thread, so that a change reported
    // on another thread only shares it.
    const juce::WeakReference<ZELValueTreeControlBase> anchor (this);
}

ZELValueTreeControlBase::~ZELValueTreeControlBase()
{
    for (const auto nodeId : mNodeIDs)
        if (auto* tree = getTreeForNode (nodeId))
            tree->removeListener (this);

    // Refreshes still queued for the message thread find the reference empty and do nothing.
    masterReference.clear();
}

juce::ValueTree* ZELValueTreeControlBase::getTreeForNode (int nodeId) const
{
    // The two reserved ids are tested before the parameter manager, so no graph node can be
    // reached through either of them.
    if (nodeId == mSessionInfoNodeID)
    {
        auto* session = mProcessorInterface->getSessionInfo();
        return session != nullptr ? &session->mSessionTree : nullptr;
    }

    if (nodeId == mGlobalInfoNodeID)
    {
        auto* global = mProcessorInterface->getGlobalInfo();
        return global != nullptr ? &global->getGlobalValueTree() : nullptr;
    }

    auto* parameters = mProcessorInterface->getParameterManagerInterface();
    return parameters != nullptr ? &parameters->getNodeValueTree (nodeId) : nullptr;
}

juce::ValueTree* ZELValueTreeControlBase::getBoundTree() const
{
    // With nothing bound, node 0 is looked up; this goes to the parameter manager unless 0 is one
    // of the reserved ids.
    return getTreeForNode (mNodeIDs.isEmpty() ? 0 : mNodeIDs.getFirst());
}

void ZELValueTreeControlBase::setNodePropertyID (int nodeId, const juce::Identifier& property)
{
    // Only the first binding adds the listener. Later ids are recorded and unsubscribed on
    // disconnect, but reads, writes and notifications all use the first id's tree.
    const auto wasUnbound = mNodeIDs.isEmpty();

    mNodeIDs.add (nodeId);
    mPropertyID = property;

    if (wasUnbound)
        if (auto* tree = getTreeForNode (nodeId))
            tree->addListener (this);

    updateFromValueTree (property);
}

void ZELValueTreeControlBase::disconnectFromNodes()
{
    for (const auto nodeId : mNodeIDs)
        if (auto* tree = getTreeForNode (nodeId))
            tree->removeListener (this);

    mNodeIDs.clear();
    mNodeIDs.minimiseStorageOverheads();
    mPropertyID = {};
}

void ZELValueTreeControlBase::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // An empty identifier lets every property through. Otherwise changes to other properties of
    // the same tree are ignored.
    if (mPropertyID.isValid() && mPropertyID != property)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateFromValueTree (property);
        return;
    }

    // Capturing a weak reference rather than this is what lets a refresh queued before destruction
    // be dropped.
    juce::MessageManager::callAsync ([control = juce::WeakReference<ZELValueTreeControlBase> (this), property]
    {
        if (auto* self = control.get())
            self->updateFromValueTree (property);
    });
}

juce::var ZELValueTreeControlBase::getCurrentPropertyValue()
{
    auto* tree = getBoundTree();

    // A missing service, an invalid tree and an absent property all read as the int 0, the same as
    // a stored 0.
    if (tree == nullptr || ! tree->isValid() || ! tree->hasProperty (mPropertyID))
        return 0;

    return tree->getProperty (mPropertyID);
}

void ZELValueTreeControlBase::setCurrentPropertyValue (juce::var value)
{
    // The fade-in follows even when no tree was written.
    if (mFadeOnWrite)
        mProcessorInterface->waitForFadeout();

    if (auto* tree = getBoundTree(); tree != nullptr && tree->isValid())
        tree->setProperty (mPropertyID, value, nullptr);   // tells its listeners only of a change

    if (mFadeOnWrite)
        mProcessorInterface->fadeIn();
}
