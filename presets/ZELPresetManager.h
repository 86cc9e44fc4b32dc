#pragma once

#include "core/ZELCurrentPresetInfo.h"
#include "presets/ZELDiskPresetFavorites.h"
#include "presets/ZELDiskPresetTags.h"
#include "presets/ZELPresetActions.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELPresetPacks.h"
#include "presets/ZELSubPresetActions.h"

#include <memory>

/** The instance's preset facade: owns the preset and sub-preset actions, the record of the
    current preset, and the favourites and tags read once when the instance is built. */
class ZELPresetManager : public ZELPresetManagerInterface,
                         public ZELProcessorAccess
{
public:
    /** Reads the favourites and scans the preset tags, then builds the rest. */
    explicit ZELPresetManager (ZELProcessorInterface* processorInterface);
    ~ZELPresetManager() override;

    ZELPresetActions* getPresetActions() override { return mPresetActions.get(); }
    ZELDiskPresetTags* getPresetTags() override { return mTags.get(); }
    ZELDiskPresetFavorites* getPresetFavorites() override { return mFavorites.get(); }
    ZELSubPresetActions* getSubPresetActions() override { return mSubPresetActions.get(); }
    ZELPresetPacks* getPresetPacks() override { return mPresetPacks.get(); }
    ZELCurrentPresetInfo* getCurrentPresetInfo() override { return mCurrentPresetInfo.get(); }

private:
    // In construction order; released in reverse.
    std::unique_ptr<ZELDiskPresetFavorites> mFavorites;
    std::unique_ptr<ZELDiskPresetTags> mTags;
    std::unique_ptr<ZELPresetActions> mPresetActions;
    std::unique_ptr<ZELSubPresetActions> mSubPresetActions;
    std::unique_ptr<ZELPresetPacks> mPresetPacks;
    std::unique_ptr<ZELCurrentPresetInfo> mCurrentPresetInfo;

    JUCE_DECLARE_NON_COPYABLE (ZELPresetManager)
};
