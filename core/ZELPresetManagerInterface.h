#pragma once

#include "core/ZELCurrentPresetInfo.h"

class ZELPresetActions;
class ZELDiskPresetTags;
class ZELDiskPresetFavorites;
class ZELSubPresetActions;
class ZELPresetPacks;

/** The way every component reaches the instance's preset layer. Each getter returns an object
    the preset manager owns for the instance's lifetime; none is ever null. */
class ZELPresetManagerInterface
{
public:
    virtual ~ZELPresetManagerInterface() = default;

    virtual ZELPresetActions* getPresetActions() = 0;
    virtual ZELDiskPresetTags* getPresetTags() = 0;
    virtual ZELDiskPresetFavorites* getPresetFavorites() = 0;
    virtual ZELSubPresetActions* getSubPresetActions() = 0;
    virtual ZELPresetPacks* getPresetPacks() = 0;
    virtual ZELCurrentPresetInfo* getCurrentPresetInfo() = 0;
};
