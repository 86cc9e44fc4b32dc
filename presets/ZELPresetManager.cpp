/*
 * Creates the preset services in a fixed order and releases them in the reverse order. The
 * favourites and tags are read from disk as soon as each is made, before any of the actions exist.
 */
#include "presets/ZELPresetManager.h"

ZELPresetManager::ZELPresetManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    mFavorites = std::make_unique<ZELDiskPresetFavorites> (processorInterface);
    mFavorites->loadFromDisk();

    mTags = std::make_unique<ZELDiskPresetTags> (processorInterface);
    mTags->loadFromDisk();

    mPresetActions = std::make_unique<ZELPresetActions> (processorInterface);
    mSubPresetActions = std::make_unique<ZELSubPresetActions> (processorInterface);
    mPresetPacks = std::make_unique<ZELPresetPacks> (processorInterface);
    mCurrentPresetInfo = std::make_unique<ZELCurrentPresetInfo> (processorInterface);
}

// Explicit resets fix the release order in code, independent of the order the members are declared
// in.
ZELPresetManager::~ZELPresetManager()
{
    mCurrentPresetInfo.reset();
    mPresetPacks.reset();
    mSubPresetActions.reset();
    mPresetActions.reset();
    mTags.reset();
    mFavorites.reset();
}
