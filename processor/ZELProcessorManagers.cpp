#include "processor/ZELProcessorManagers.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "presets/ZELFolderManager.h"
#include "presets/ZELPresetManager.h"

ZELProcessorManagers::BusesProperties ZELProcessorManagers::getDefaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ZELProcessorManagers::ZELProcessorManagers()
    : ZELProcessorOverrides (getDefaultBuses())
{
    // The product folder must be usable; a failure is only logged.
    ZELFolderManager::verifyReadWriteAccess (ZELFolderManager::getAppFolder());

    mGlobalInfo = std::make_unique<ZELGlobalInfo> (this);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, true);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 2);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::CRASH_LOG, false);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);

    mSessionInfo = std::make_unique<ZELSessionInfo> (this, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)));
    mSessionInfo->_setDefaultValues();

    mLogger = std::make_unique<ZELLogger> (this);
    mMessageManager = std::make_unique<ZELMessageManager> (this);
    addHostParameters();

    // After the parameters: reads the favourites and the preset tags.
    mPresetManager = std::make_unique<ZELPresetManager> (this);
}

void ZELProcessorManagers::addHostParameters()
{
    // The processor owns the parameters; row j of the table becomes host parameter j.
    for (int row = 0; row < ZELParameters::NumParameters; ++row)
        addParameter (new ZELParameter (row, this, ZELParameters::getParameterInfo (row)));
}

ZELProcessorManagers::~ZELProcessorManagers()
{
    mPresetManager.reset();
    mMessageManager.reset();
    mLogger.reset();
    mSessionInfo.reset();
    mGlobalInfo.reset();
}

ZELPresetManagerInterface* ZELProcessorManagers::getPresetManagerInterface()
{
    return mPresetManager.get();
}

ZELLoggerStream ZELProcessorManagers::getLogStream()
{
    if (mLogger == nullptr)
        mLogger = std::make_unique<ZELLogger> (this);

    return ZELLoggerStream (mLogger.get());
}
