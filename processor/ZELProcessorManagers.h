#pragma once

#include "graph/ZELAudioGraphManager.h"
#include "managers/ZELModulationManager.h"
#include "managers/ZELParameterManager.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "core/ZELProcessorInterface.h"
#include "processor/ZELProcessorOverrides.h"
#include "core/ZELProcessorSettings.h"
#include "core/ZELSessionInfo.h"
#include "samples/ZELGlobalFormatManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELAnalyticsManager.h"
#include "services/ZELRequestManager.h"
#include "services/ZELThreadPoolManager.h"

#include <atomic>

class ZELPresetManager;

/** The container of the instance's services. It builds them in a fixed order (a service may use
    only those built before it: the logger reads the global settings, the modulation manager
    subscribes on the bus, the analytics registers with the parameters) and destroys them in a
    fixed order, each while the services its destructor still uses exist.

    Threads: built and destroyed on one thread while the message thread is held still; the
    getters are then fixed (see ZELProcessorInterface). The background jobs (update check,
    requests, analytics events) run on the thread pools and reach the instance only through
    this interface; stopBackgroundWork ends them before any destructor runs. */
class ZELProcessorManagers : public ZELProcessorOverrides,
                             public ZELProcessorInterface
{
public:
    ZELProcessorManagers();
    ~ZELProcessorManagers() override;

    juce::AudioProcessor* getProcessor() override { return this; }
    ZELProcessorSettings* getProcessorSettings() override { return mProcessorSettings.get(); }
    ZELActionableIssueManager* getActionableIssueManager() override { return mActionableIssueManager.get(); }
    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return mGraphManager.get(); }
    ZELGlobalInfoInterface* getGlobalInfo() override { return mGlobalInfo.get(); }
    ZELMessageManagerInterface* getMessageManagerInterface() override { return mMessageManager.get(); }
    ZELModulationManager* getModulationManager() override { return mModulationManager.get(); }
    ZELParameterManagerInterface* getParameterManagerInterface() override { return mParameterManager.get(); }
    ZELPresetManagerInterface* getPresetManagerInterface() override;
    ZELRequestManagerInterface* getRequestManagerInterface() override { return mRequestManager.get(); }
    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return mAnalyticsManager.get(); }
    ZELSessionInfo* getSessionInfo() override { return mSessionInfo.get(); }
    ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() override { return mThreadPoolManager.get(); }
    // The formats this platform has, then the two scrambled ones, found by extension: one list
    // for the process.
    ZELGlobalFormatManager* getGlobalFormatManager() override { return &ZELGlobalFormatManager::shared(); }
    ZELLogger* getLogger() override { return mLogger.get(); }
    ZELLoggerStream getLogStream() override;

    /** The instance's first network work: hands the connectivity probe to the request manager,
        queues the update check and starts the analytics' activity polling. Runs once, on the
        first prepareToPlay or editor creation, whichever comes first, never in the constructor:
        hosts (and the LV2 build step) construct throw-away instances that must stay quiet.
        Callable from any thread. */
    void performGlobalSessionStartActions() override;

    /** Ends the instance's background work: completes the session funnel, then stops every
        job and waits for the running ones (bounded by the pools' stop time-out). Runs once; the
        most derived processor calls it first thing in its destructor. A job still running
        calls this interface's virtual functions, so it must be gone before any destructor of
        the processor's bases runs: each of them points the object's vtables at its own class
        first. */
    void stopBackgroundWork();

    /** The graph manager itself (the processor's own use: preparation, rendering, latency). */
    ZELAudioGraphManager* getGraphManager() noexcept { return mGraphManager.get(); }

    /** The buses every instance has: "Input" (mono or stereo) and "Output" (stereo). */
    static BusesProperties getDefaultBuses();

protected:
    /** One host parameter per row of the parameter table, in table order, each also entered in
        the parameter manager under its row and its host id. */
    void addHostParameters();

    /** Queues the no-disk-access issue when the machine-wide root folder is missing and cannot
        be created. */
    void checkRootFolderAccess (bool appFolderExisted);

    // In declaration order. The destructor deletes them in the order of its own list.
    std::unique_ptr<ZELGlobalInfo> mGlobalInfo;
    std::unique_ptr<ZELMessageManager> mMessageManager;
    std::unique_ptr<ZELProcessorSettings> mProcessorSettings;
    std::unique_ptr<ZELLogger> mLogger;
    std::unique_ptr<ZELPresetManager> mPresetManager;
    std::unique_ptr<ZELAudioGraphManager> mGraphManager;
    std::unique_ptr<ZELActionableIssueManager> mActionableIssueManager;
    std::unique_ptr<ZELParameterManager> mParameterManager;
    std::unique_ptr<ZELModulationManager> mModulationManager;
    std::unique_ptr<ZELSessionInfo> mSessionInfo;
    std::unique_ptr<ZELRequestManager> mRequestManager;
    std::unique_ptr<ZELAnalyticsManager> mAnalyticsManager;
    std::unique_ptr<ZELThreadPoolManager> mThreadPoolManager;

private:
    std::atomic<bool> mSessionStartActionsDone { false };
    bool mBackgroundWorkStopped = false;

    // Once the services go, a late log line must not make a new logger.
    bool mShuttingDown = false;
};
