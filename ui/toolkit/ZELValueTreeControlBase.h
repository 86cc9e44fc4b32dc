#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_data_structures/juce_data_structures.h>

/** The base of every control that shows and edits one property of a value tree rather than a
    host parameter. A control binds a property identifier and a node id; the node id chooses the
    tree: mSessionInfoNodeID the instance's session tree, mGlobalInfoNodeID the machine-wide
    settings tree, any other id the property tree of the graph node with that id. The base
    listens to that tree and calls updateFromValueTree when the bound property changes (any
    property when the identifier is empty).

    Threads: binding, reading, writing and updateFromValueTree run on the message thread. A tree
    may report a change on another thread; the refresh is then posted to the message thread and
    dropped if the control is gone by then. A control may outlive neither its processor nor the
    trees it listens to. Creators set the public members directly. */
class ZELValueTreeControlBase : public juce::ValueTree::Listener,
                                public ZELProcessorAccess
{
public:
    explicit ZELValueTreeControlBase (ZELProcessorInterface* processorInterface);
    ~ZELValueTreeControlBase() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Refreshes the control from the property; always on the message thread. */
    virtual void updateFromValueTree (const juce::Identifier& property) = 0;

    /** Binds the node id and the property, listens to the tree of the first bound id and
        refreshes the control at once. Callers that re-bind disconnect first. */
    void setNodePropertyID (int nodeId, const juce::Identifier& property);

    /** Stops listening and forgets the bound ids and the property. */
    void disconnectFromNodes();

    /** The bound property of the first bound id's tree; the int 0 when the tree is invalid or
        does not hold it. */
    juce::var getCurrentPropertyValue();

    /** Stores the value as the bound property (listeners are told only when it changes),
        between a fade-out and a fade-in of the processor when mFadeOnWrite is set. */
    void setCurrentPropertyValue (juce::var value);

    juce::Array<int> mNodeIDs;
    juce::Identifier mPropertyID;
    int mSessionInfoNodeID = 101010101;
    int mGlobalInfoNodeID = 2130440;
    bool mFadeOnWrite = false;
    bool mPropertyLockable = false;

private:
    /** The owner's handle of the node id's tree (listeners live on the handle); null when the
        service that holds it does not exist. */
    juce::ValueTree* getTreeForNode (int nodeId) const;
    juce::ValueTree* getBoundTree() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELValueTreeControlBase)
    JUCE_DECLARE_NON_COPYABLE (ZELValueTreeControlBase)
};
