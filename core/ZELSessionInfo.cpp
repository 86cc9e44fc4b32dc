/*
 * Keeps one instance's session state in a ValueTree: missing properties get defaults, and locks
 * are a boolean property per parameter or a child tree per node. A restore copies a saved tree in,
 * refills the defaults and resets an unusable tempo scalar to 1.0, which the audio thread reads
 * through an atomic mirror.
 */
#include "core/ZELSessionInfo.h"

#include "constants/ZELBrowserSortType.h"
#include "constants/ZELSessionInfoDefines.h"
#include "core/ZELLogger.h"

#include <cmath>
#include <limits>

ZELSessionInfo::ZELSessionInfo (ZELProcessorInterface* processorInterface, juce::ValueTree sessionTree)
    : ZELProcessorAccess (processorInterface),
      mSessionTree (std::move (sessionTree))
{
    // Binds the atomic mirror to GlobalBPMScalar; it reads 1.0 while the property is missing.
    mGlobalBPMScalar.referTo (mSessionTree, ZELSessionInfoDefines::GlobalBPMScalar, nullptr, 1.0f);
}

void ZELSessionInfo::_setDefaultValues()
{
    auto setIfMissing = [this] (const juce::Identifier& key, const juce::var& value)
    {
        // Existing values of any type stay, so a restored session id is kept.
        if (! mSessionTree.hasProperty (key))
            mSessionTree.setProperty (key, value, nullptr);
    };

    setIfMissing (ZELSessionInfoDefines::GlobalBPMScalar, 1.0);
    setIfMissing (BROWSER_SORT_TYPE_PROP, (int) BrowserSortRecent);
    setIfMissing (ZELSessionInfoDefines::IsNewSession, true);

    // A new id is drawn every time, used only when the tree has none.
    setIfMissing (ZELSessionInfoDefines::SessionID, juce::Uuid().toString());
}

bool ZELSessionInfo::isParameterLocked (const juce::String& hostId) const
{
    return (bool) mSessionTree.getProperty (PARAM_LOCK_PREFIX + hostId, false);
}

juce::ValueTree ZELSessionInfo::getLockedPropertiesTree (int nodeId)
{
    // Creates the child when it is absent, so even a lock query adds an empty child.
    return mSessionTree.getOrCreateChildWithName (LOCKED_PROPS_PREFIX + juce::String (nodeId), nullptr);
}

void ZELSessionInfo::setPropertyLocked (int nodeId, const juce::Identifier& propertyId, bool locked)
{
    auto lockedProperties = getLockedPropertiesTree (nodeId);

    // Unlocking removes the property rather than storing false.
    if (locked)
        lockedProperties.setProperty (propertyId, true, nullptr);
    else
        lockedProperties.removeProperty (propertyId, nullptr);
}

bool ZELSessionInfo::isPropertyLocked (int nodeId, const juce::Identifier& propertyId)
{
    return (bool) getLockedPropertiesTree (nodeId).getProperty (propertyId, false);
}

void ZELSessionInfo::clearNewSessionFlag()
{
    mSessionTree.setProperty (ZELSessionInfoDefines::IsNewSession, false, nullptr);
}

void ZELSessionInfo::restoreFrom (const juce::ValueTree& savedSession)
{
    mSessionTree.copyPropertiesAndChildrenFrom (savedSession, nullptr);
    // Defaults follow the copy, which drops every property the saved tree lacks.
    _setDefaultValues();

    // The audio thread reads the scalar as a float each block; one that is no positive number
    // there (NaN never equals the last one seen) would count as a tempo change in every block.
    const auto scalar = mSessionTree.getProperty (ZELSessionInfoDefines::GlobalBPMScalar);
    const auto value = (double) scalar;
    // For example, 0, -1, NaN, infinity and 1e40 (finite, but beyond float) are rejected; 1e-50
    // fails too, because it narrows to 0.0f.
    const bool usable = std::isfinite (value) && value <= (double) std::numeric_limits<float>::max() && (float) value > 0.0f;

    if (! usable)
    {
        mSessionTree.setProperty (ZELSessionInfoDefines::GlobalBPMScalar, 1.0, nullptr);

        if (mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Saved session tempo scalar \"" << scalar.toString()
                                                << "\" is not a positive number; 1.0 is used." << ZELLog::flush;
    }
}
