#pragma once

#include "core/ZELProcessorInterface.h"
#include "core/ZELMessageManager.h"
#include "core/ZELLogger.h"

#include <vector>

namespace orveltest
{
/** A service locator for unit tests: every service is null unless a test sets it, and the
    processor-level controls only count their calls. */
class TestProcessorInterface : public ZELProcessorInterface
{
public:
    // Each getter below returns its matching field as it is at call time. The class never deletes
    // these pointers, so whoever assigns one keeps it alive.
    juce::AudioProcessor* processor = nullptr;
    ZELProcessorSettings* processorSettings = nullptr;
    ZELActionableIssueManager* actionableIssueManager = nullptr;
    ZELAudioGraphManagerInterface* graphManager = nullptr;
    ZELGlobalInfoInterface* globalInfo = nullptr;
    ZELMessageManagerInterface* messageManager = nullptr;
    ZELModulationManager* modulationManager = nullptr;
    ZELParameterManagerInterface* parameterManager = nullptr;
    ZELPresetManagerInterface* presetManager = nullptr;
    ZELRequestManagerInterface* requestManager = nullptr;
    ZELAnalyticsManagerInterface* analyticsManager = nullptr;
    ZELSessionInfo* sessionInfo = nullptr;
    ZELThreadPoolManagerInterface* threadPoolManager = nullptr;
    ZELGlobalFormatManager* formatManager = nullptr;
    ZELLogger* logger = nullptr;

    // These are only incremented, by fadeIn and waitForFadeout, so a test can compare them with
    // the number of calls it expects.
    int fadeInCalls = 0;
    int waitForFadeoutCalls = 0;
    // getCurrentCPUUsage returns this value unchanged, so a test sets the load it wants to be
    // seen.
    float cpuUsage = 0.0f;
    // Holds one entry per call, so both the number of calls and the order of true and false can be
    // checked.
    std::vector<bool> cpuProfilingSwitches;   // every setCPUProfilingActive, in order
    // getLastBPM returns 120 until a test changes it.
    float lastBPM = 120.0f;
    // didTimelineJustSkip returns this field, so a test drives it directly.
    bool timelineJustSkipped = false;

    juce::AudioProcessor* getProcessor() override { return processor; }
    ZELProcessorSettings* getProcessorSettings() override { return processorSettings; }
    ZELActionableIssueManager* getActionableIssueManager() override { return actionableIssueManager; }
    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return graphManager; }
    ZELGlobalInfoInterface* getGlobalInfo() override { return globalInfo; }
    ZELMessageManagerInterface* getMessageManagerInterface() override { return messageManager; }
    ZELModulationManager* getModulationManager() override { return modulationManager; }
    ZELParameterManagerInterface* getParameterManagerInterface() override { return parameterManager; }
    ZELPresetManagerInterface* getPresetManagerInterface() override { return presetManager; }
    ZELRequestManagerInterface* getRequestManagerInterface() override { return requestManager; }
    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return analyticsManager; }
    ZELSessionInfo* getSessionInfo() override { return sessionInfo; }
    ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() override { return threadPoolManager; }
    ZELGlobalFormatManager* getGlobalFormatManager() override { return formatManager; }
    ZELLogger* getLogger() override { return logger; }
    // A new stream is built around whatever logger holds at the moment of each call.
    ZELLoggerStream getLogStream() override { return ZELLoggerStream (logger); }

    void fadeIn() override { ++fadeInCalls; }
    void waitForFadeout() override { ++waitForFadeoutCalls; }
    float getCurrentCPUUsage() override { return cpuUsage; }
    void setCPUProfilingActive (bool active) override { cpuProfilingSwitches.push_back (active); }
    float getLastBPM() override { return lastBPM; }
    bool didTimelineJustSkip() override { return timelineJustSkipped; }
    // These three accept the call and record nothing.
    void performGlobalSessionStartActions() override {}
    void setIsLimiterOn (bool) override {}
    void setShouldOutputMidiFromGraph (bool) override {}
};

/** A test interface that owns a real message bus. */
struct TestProcessorWithBus : TestProcessorInterface
{
    TestProcessorWithBus()
    {
        // The bus receives this object, so the bus reaches services through the same fields a test
        // sets.
        bus = std::make_unique<ZELMessageManager> (this);
        messageManager = bus.get();
    }

    ~TestProcessorWithBus() override
    {
        // The pointer is cleared before the bus is destroyed, so getMessageManagerInterface never
        // returns a bus that is being torn down.
        messageManager = nullptr;
        bus.reset();
    }

    std::unique_ptr<ZELMessageManager> bus;
};
} // namespace orveltest
