#pragma once

#include "constants/ZELSessionInfoStatics.h"
#include "core/ZELProcessorInterface.h"
#include "core/ZELReadOnlyCachedValue.h"

#include <juce_data_structures/juce_data_structures.h>

/** What belongs to one instance in one host session and travels with the host's saved state,
    but not with presets: the tempo factor, the new-session flag, a random session id, the
    browser's sort order and the user's locks on parameters and node properties. One tree of
    type "SessionInfo".

    Threads: the tree belongs to the message thread (the state restore runs there too). The
    audio thread reads only the tempo factor, through its atomic copy (getGlobalBPMScalar). */
class ZELSessionInfo : public ZELProcessorAccess,
                       public ZELSessionInfoStatics
{
public:
    /** Takes the session tree (of type mSessionInfoChunkName); the caller then sets the defaults. */
    ZELSessionInfo (ZELProcessorInterface* processorInterface, juce::ValueTree sessionTree);

    /** Writes each default the tree lacks: GLOBAL_BPM_SCALAR 1.0, BROWSER_SORT_TYPE 2,
        IS_NEW_SESSION true and a fresh SESSION_ID. Stored values of any type stay. */
    void _setDefaultValues();

    /** Whether the parameter with this host id is locked ("PARAM_LOCK_" + id is true). */
    bool isParameterLocked (const juce::String& hostId) const;

    /** Locks or unlocks a node property in the child "LOCKED_PROPS_" + nodeId (made when missing). */
    void setPropertyLocked (int nodeId, const juce::Identifier& propertyId, bool locked);

    /** Whether a node property is locked; makes the (empty) child when missing, like a lock. */
    bool isPropertyLocked (int nodeId, const juce::Identifier& propertyId);

    void clearNewSessionFlag();

    /** Replaces the session's properties and children by a saved session tree's and fills in
        the defaults it lacks. */
    void restoreFrom (const juce::ValueTree& savedSession);

    /** GLOBAL_BPM_SCALAR for the audio thread: one relaxed load, 1.0 while missing. */
    float getGlobalBPMScalar() const noexcept { return mGlobalBPMScalar.get(); }

    static inline const juce::String PARAM_LOCK_PREFIX { "PARAM_LOCK_" };
    static inline const juce::String LOCKED_PROPS_PREFIX { "LOCKED_PROPS_" };

    juce::ValueTree mSessionTree;

private:
    juce::ValueTree getLockedPropertiesTree (int nodeId);

    ZELReadOnlyCachedValue<ZELAtomicWrapper<float>> mGlobalBPMScalar;

    JUCE_DECLARE_NON_COPYABLE (ZELSessionInfo)
};
