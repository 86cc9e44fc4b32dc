#include "processor/ZELProcessorManagers.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "presets/ZELFolderManager.h"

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

    mProcessorSettings = std::make_unique<ZELProcessorSettings> (this);

    mGlobalInfo = std::make_unique<ZELGlobalInfo> (this);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, true);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 2);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::CRASH_LOG, false);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);

    mSessionInfo = std::make_unique<ZELSessionInfo> (this, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)));
    mSessionInfo->_setDefaultValues();

    mLogger = std::make_unique<ZELLogger> (this);
    mMessageManager = std::make_unique<ZELMessageManager> (this);
    mGraphManager = std::make_unique<ZELAudioGraphManager> (this);

    mParameterManager = std::make_unique<ZELParameterManager> (this);
    addHostParameters();

    mModulationManager = std::make_unique<ZELModulationManager> (this);

    // The formats this platform has, then the two scrambled ones; found by extension.
    mFormatManager = std::make_unique<ZELGlobalFormatManager>();

    // No network work starts here: hosts and the LV2 build step construct throw-away
    // instances. The connectivity probe starts with the first preparation or editor.
}

void ZELProcessorManagers::addHostParameters()
{
    // The processor owns the parameters; row j of the table becomes host parameter j.
    for (int row = 0; row < ZELParameters::NumParameters; ++row)
    {
        auto* parameter = new ZELParameter (row, this, ZELParameters::getParameterInfo (row));
        addParameter (parameter);
        mParameterManager->setParameter (row, parameter);
    }
}

ZELProcessorManagers::~ZELProcessorManagers()
{
    mShuttingDown = true;

    // Each service goes while the services it still uses in its destructor exist: the graph's
    // nodes log through the logger, the modulation manager leaves the bus.
    mFormatManager.reset();
    mSessionInfo.reset();
    mModulationManager.reset();
    mParameterManager.reset();
    mGraphManager.reset();
    mLogger.reset();
    mProcessorSettings.reset();
    mMessageManager.reset();
    mGlobalInfo.reset();
}

ZELLoggerStream ZELProcessorManagers::getLogStream()
{
    if (mLogger == nullptr && ! mShuttingDown)
        mLogger = std::make_unique<ZELLogger> (this);

    return ZELLoggerStream (mLogger.get());
}
