#include "processor/ZELProcessorManagers.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELProductConstants.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "core/ZELFolderManager.h"
#include "presets/ZELPresetManager.h"
#include "core/ZELProductFolder.h"
#include "services/ZELCheckForUpdateJob.h"
#include "services/ZELPingTestRequest.h"

#include <utility>

ZELProcessorManagers::BusesProperties ZELProcessorManagers::getDefaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ZELProcessorManagers::ZELProcessorManagers()
    : ZELProcessorOverrides (getDefaultBuses())
{
    // The logger and the global settings find the product folder through the folder layout,
    // which sits above them.
    ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess, &ZELFolderManager::getAppFolderPath);

    // The product folder must be usable; a failure is only logged. Found there, it tells that
    // the root folder is there too (checkRootFolderAccess).
    bool appFolderExisted = false;
    ZELFolderManager::verifyReadWriteAccess (ZELFolderManager::getAppFolder (&appFolderExisted));

    mProcessorSettings = std::make_unique<ZELProcessorSettings> (this);

    mGlobalInfo = std::make_unique<ZELGlobalInfo> (this);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, true);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 2);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::CRASH_LOG, false);
    mGlobalInfo->setDefaultSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);

    mSessionInfo = std::make_unique<ZELSessionInfo> (this, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)));
    mSessionInfo->_setDefaultValues();

    mActionableIssueManager = std::make_unique<ZELActionableIssueManager> (this);
    mLogger = std::make_unique<ZELLogger> (this);
    mThreadPoolManager = std::make_unique<ZELThreadPoolManager> (this);
    mMessageManager = std::make_unique<ZELMessageManager> (this);
    mRequestManager = std::make_unique<ZELRequestManager> (this);
    mGraphManager = std::make_unique<ZELAudioGraphManager> (this);

    mParameterManager = std::make_unique<ZELParameterManager> (this);
    addHostParameters();

    // After the parameters: reads the favourites and the preset tags.
    mPresetManager = std::make_unique<ZELPresetManager> (this);

    mModulationManager = std::make_unique<ZELModulationManager> (this);

    // Registers with every parameter, so after them.
    mAnalyticsManager = std::make_unique<ZELAnalyticsManager> (this);

    // No network work starts here (see performGlobalSessionStartActions).
    checkRootFolderAccess (appFolderExisted);
}

void ZELProcessorManagers::checkRootFolderAccess (bool appFolderExisted)
{
    // The product folder lies in the root: found at the start, it needs no further question.
    if (appFolderExisted)
        return;

    // Asking for the root folder creates it when it is missing; it is missing now only when it
    // could not be created. The getter's own question tells that it was there: it is not asked
    // twice.
    bool existed = false;
    const auto root = ZELFolderManager::getRootFolder (&existed);

    if (root.getFullPathName().isEmpty() || (! existed && ! root.exists()))
        mActionableIssueManager->addActionableIssue (std::make_shared<ZELIssues::NoDiskAccess> (this), true, true);
}

void ZELProcessorManagers::performGlobalSessionStartActions()
{
    if (mSessionStartActionsDone.exchange (true))
        return;

    mRequestManager->processRequest (std::make_shared<ZELPingTestRequest> (this));

    // Only the update check depends on the product's name: the probe and the activity polling
    // start here merely because nothing may reach the network before the first use.
    if (! ZELCheckForUpdateJob::NO_AUTO_UPDATE.contains (ZELProduct::PRODUCT_NAME, false))
        mThreadPoolManager->processJob (std::make_shared<ZELCheckForUpdateJob> (this), {}, {});

    mAnalyticsManager->startActivityPolling();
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

void ZELProcessorManagers::stopBackgroundWork()
{
    if (std::exchange (mBackgroundWorkStopped, true))
        return;

    mAnalyticsManager->completeSessionFunnel (ZELFunnelCompletions::ProductExit);
    mThreadPoolManager->stopAllJobs();
}

ZELProcessorManagers::~ZELProcessorManagers()
{
    // Done already by the most derived processor; here for a processor that forgot.
    stopBackgroundWork();
    mShuttingDown = true;

    // No job runs any more. Each service goes while those its destructor still uses exist: the
    // analytics and the modulation manager leave the bus and the parameters, the graph's nodes
    // log through the logger.
    mThreadPoolManager.reset();
    mAnalyticsManager.reset();
    mRequestManager.reset();
    mSessionInfo.reset();
    mModulationManager.reset();
    mParameterManager.reset();
    mActionableIssueManager.reset();
    mGraphManager.reset();
    mPresetManager.reset();
    mLogger.reset();
    mProcessorSettings.reset();
    mMessageManager.reset();
    mGlobalInfo.reset();
}

ZELPresetManagerInterface* ZELProcessorManagers::getPresetManagerInterface()
{
    return mPresetManager.get();
}

ZELLoggerStream ZELProcessorManagers::getLogStream()
{
    if (mLogger == nullptr && ! mShuttingDown)
        mLogger = std::make_unique<ZELLogger> (this);

    return ZELLoggerStream (mLogger.get());
}
