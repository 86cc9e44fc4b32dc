#pragma once

#include "processor/ZELProcessorOverrides.h"
#include "processor/ZELProcessorInterface.h"
#include "processor/ZELGlobalInfo.h"
#include "processor/ZELLogger.h"
#include "processor/ZELMessageManager.h"
#include "processor/ZELSessionInfo.h"

class ZELPresetManager;

/** The container of the instance's services. It builds them in a fixed order (a service may use
    only those built before it: the logger reads the global settings) and destroys them in the
    reverse order. Services that do not exist yet read as null. */
class ZELProcessorManagers : public ZELProcessorOverrides,
                             public ZELProcessorInterface
{
public:
    ZELProcessorManagers();
    ~ZELProcessorManagers() override;

    juce::AudioProcessor* getProcessor() override { return this; }
    ZELProcessorSettings* getProcessorSettings() override { return nullptr; }
    ZELActionableIssueManager* getActionableIssueManager() override { return nullptr; }
    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return nullptr; }
    ZELGlobalInfoInterface* getGlobalInfo() override { return mGlobalInfo.get(); }
    ZELMessageManagerInterface* getMessageManagerInterface() override { return mMessageManager.get(); }
    ZELModulationManager* getModulationManager() override { return nullptr; }
    ZELParameterManagerInterface* getParameterManagerInterface() override { return nullptr; }
    ZELPresetManagerInterface* getPresetManagerInterface() override;
    ZELRequestManagerInterface* getRequestManagerInterface() override { return nullptr; }
    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return nullptr; }
    ZELSessionInfo* getSessionInfo() override { return mSessionInfo.get(); }
    ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() override { return nullptr; }
    ZELGlobalFormatManager* getGlobalFormatManager() override { return nullptr; }
    ZELLogger* getLogger() override { return mLogger.get(); }
    ZELLoggerStream getLogStream() override;

    /** The buses every instance has: "Input" (mono or stereo) and "Output" (stereo). */
    static BusesProperties getDefaultBuses();

protected:
    /** One host parameter per row of the parameter table, in table order. */
    void addHostParameters();

    // In construction order; the destructor releases them in reverse.
    std::unique_ptr<ZELGlobalInfo> mGlobalInfo;
    std::unique_ptr<ZELSessionInfo> mSessionInfo;
    std::unique_ptr<ZELLogger> mLogger;
    std::unique_ptr<ZELMessageManager> mMessageManager;
    std::unique_ptr<ZELPresetManager> mPresetManager;
};
