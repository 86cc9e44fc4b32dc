#pragma once

#include "graph/ZELAudioGraphManager.h"
#include "parameters/ZELModulationManager.h"
#include "parameters/ZELParameterManager.h"
#include "processor/ZELGlobalInfo.h"
#include "processor/ZELLogger.h"
#include "processor/ZELMessageManager.h"
#include "processor/ZELProcessorInterface.h"
#include "processor/ZELProcessorOverrides.h"
#include "processor/ZELProcessorSettings.h"
#include "processor/ZELSessionInfo.h"
#include "samples/ZELGlobalFormatManager.h"

/** The container of the instance's services. It builds them in a fixed order (a service may use
    only those built before it: the logger reads the global settings, the modulation manager
    subscribes on the bus) and destroys them in a fixed order. Services that do not exist yet
    read as null. */
class ZELProcessorManagers : public ZELProcessorOverrides,
                             public ZELProcessorInterface
{
public:
    ZELProcessorManagers();
    ~ZELProcessorManagers() override;

    juce::AudioProcessor* getProcessor() override { return this; }
    ZELProcessorSettings* getProcessorSettings() override { return mProcessorSettings.get(); }
    ZELActionableIssueManager* getActionableIssueManager() override { return nullptr; }
    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return mGraphManager.get(); }
    ZELGlobalInfoInterface* getGlobalInfo() override { return mGlobalInfo.get(); }
    ZELMessageManagerInterface* getMessageManagerInterface() override { return mMessageManager.get(); }
    ZELModulationManager* getModulationManager() override { return mModulationManager.get(); }
    ZELParameterManagerInterface* getParameterManagerInterface() override { return mParameterManager.get(); }
    ZELPresetManagerInterface* getPresetManagerInterface() override { return nullptr; }
    ZELRequestManagerInterface* getRequestManagerInterface() override { return nullptr; }
    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return nullptr; }
    ZELSessionInfo* getSessionInfo() override { return mSessionInfo.get(); }
    ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() override { return nullptr; }
    ZELGlobalFormatManager* getGlobalFormatManager() override { return mFormatManager.get(); }
    ZELLogger* getLogger() override { return mLogger.get(); }
    ZELLoggerStream getLogStream() override;

    /** The graph manager itself (the processor's own use: preparation, rendering, latency). */
    ZELAudioGraphManager* getGraphManager() noexcept { return mGraphManager.get(); }

    /** The buses every instance has: "Input" (mono or stereo) and "Output" (stereo). */
    static BusesProperties getDefaultBuses();

protected:
    /** One host parameter per row of the parameter table, in table order, each also entered in
        the parameter manager under its row and its host id. */
    void addHostParameters();

    // In declaration order. The destructor deletes them in the order of its own list.
    std::unique_ptr<ZELGlobalInfo> mGlobalInfo;
    std::unique_ptr<ZELMessageManager> mMessageManager;
    std::unique_ptr<ZELProcessorSettings> mProcessorSettings;
    std::unique_ptr<ZELLogger> mLogger;
    std::unique_ptr<ZELAudioGraphManager> mGraphManager;
    std::unique_ptr<ZELParameterManager> mParameterManager;
    std::unique_ptr<ZELModulationManager> mModulationManager;
    std::unique_ptr<ZELSessionInfo> mSessionInfo;
    std::unique_ptr<ZELGlobalFormatManager> mFormatManager;

private:
    // Once the services go, a late log line must not make a new logger.
    bool mShuttingDown = false;
};
