#include "processor/ZELProcessorManagers.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "presets/ZELFolderManager.h"
#include "presets/ZELPresetManager.h"
#include "services/ZELCheckForUpdateJob.h"
#include "services/ZELPingTestRequest.h"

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

    mActionableIssueManager = std::make_unique<ZELActionableIssueManager> (this);
    mLogger = std::make_unique<ZELLogger> (this);
    mThreadPoolManager = std::make_unique<ZELThreadPoolManager> (this);
    mMessageManager = std::make_unique<ZELMessageManager> (this);
    mRequestManager = std::make_unique<ZELRequestManager> (this);
    addHostParameters();

    // After the parameters: reads the favourites and the preset tags.
    mPresetManager = std::make_unique<ZELPresetManager> (this);

    mGlobalFormatManager = std::make_unique<ZELGlobalFormatManager>();
    mAnalyticsManager = std::make_unique<ZELAnalyticsManager> (this);
    checkRootFolderAccess();
}

void ZELProcessorManagers::checkRootFolderAccess()
{
    // Asking for the root folder creates it when it is missing; it is missing now only when it
    // could not be created.
    const auto root = ZELFolderManager::getRootFolder();

    if (root.getFullPathName().isEmpty() || ! root.exists())
        mActionableIssueManager->addActionableIssue (std::make_shared<ZELIssues::NoDiskAccess> (this), true, true);
}

void ZELProcessorManagers::performGlobalSessionStartActions()
{
    if (mSessionStartActionsDone.exchange (true))
        return;

    mRequestManager->processRequest (std::make_shared<ZELPingTestRequest> (this));
    mThreadPoolManager->processJob (std::make_shared<ZELCheckForUpdateJob> (this), {}, {});
    mAnalyticsManager->startActivityPolling();
}

void ZELProcessorManagers::addHostParameters()
{
    // The processor owns the parameters; row j of the table becomes host parameter j.
    for (int row = 0; row < ZELParameters::NumParameters; ++row)
        addParameter (new ZELParameter (row, this, ZELParameters::getParameterInfo (row)));
}

ZELProcessorManagers::~ZELProcessorManagers()
{
    mAnalyticsManager->completeSessionFunnel (ZELFunnelCompletions::ProductExit);
    mThreadPoolManager->stopAllJobs();

    mGlobalFormatManager.reset();
    mThreadPoolManager.reset();
    mAnalyticsManager.reset();
    mPresetManager.reset();
    mRequestManager.reset();
    mMessageManager.reset();
    mLogger.reset();
    mActionableIssueManager.reset();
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
