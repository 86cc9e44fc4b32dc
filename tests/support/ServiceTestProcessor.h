#pragma once

#include "platform/ZELExternalOpener.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "core/ZELSessionInfo.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELRequestManager.h"
#include "services/ZELThreadPoolManager.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestProcessorInterface.h"

#include <vector>

namespace orveltest
{
/** The labels of an issue's buttons, in display order. */
inline juce::StringArray labelsOf (const ZELIssues::IssueBase& issue)
{
    juce::StringArray labels;

    for (const auto& button : issue.getButtonDescriptions())
        labels.add (button.label);

    return labels;
}

/** Records what the desktop opener would have been asked to run, instead of running it. */
struct RecordingOpener
{
    RecordingOpener()
    {
        ZELExternalOpener::setLauncherForTesting ([this] (const juce::StringArray& command)
        {
            commands.push_back (command);
            return true;
        });
    }

    ~RecordingOpener() { ZELExternalOpener::setLauncherForTesting (nullptr); }

    std::vector<juce::StringArray> commands;
};

/** Records the bus messages of chosen ids in the order they arrive (on the message thread). */
struct BusRecorder : ZELMessageListener
{
    BusRecorder (ZELProcessorInterface* processorInterface, const juce::StringArray& ids)
        : ZELMessageListener (processorInterface)
    {
        for (const auto& id : ids)
            listenToMessage (id);
    }

    void messageReceived (const ZELMessage* message) override
    {
        received.add (message->id);
        firstValues.add (message->value1);
    }

    int count (const juce::String& id) const
    {
        int n = 0;

        for (const auto& each : received)
            n += each == id ? 1 : 0;

        return n;
    }

    juce::StringArray received;
    juce::Array<juce::var> firstValues;
};

/** A test interface with the real online services around a real bus: global and session
    settings, the issue queue, the thread pools and the request manager. Tests add what else
    they need (a logger, an analytics manager) through the public pointers. */
struct ServiceTestProcessor : TestProcessorWithBus
{
    ServiceTestProcessor()
    {
        ownedGlobalInfo = std::make_unique<ZELGlobalInfo> (this);
        globalInfo = ownedGlobalInfo.get();

        ownedSessionInfo = std::make_unique<ZELSessionInfo> (this, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)));
        ownedSessionInfo->_setDefaultValues();
        sessionInfo = ownedSessionInfo.get();

        ownedIssues = std::make_unique<ZELActionableIssueManager> (this);
        actionableIssueManager = ownedIssues.get();

        ownedThreadPools = std::make_unique<ZELThreadPoolManager> (this);
        threadPoolManager = ownedThreadPools.get();

        ownedRequests = std::make_unique<ZELRequestManager> (this);
        requestManager = ownedRequests.get();
    }

    ~ServiceTestProcessor() override
    {
        ownedThreadPools->stopAllJobs();
        threadPoolManager = nullptr;
        ownedThreadPools.reset();
        requestManager = nullptr;
        ownedRequests.reset();
        actionableIssueManager = nullptr;
        ownedIssues.reset();
        logger = nullptr;
        ownedLogger.reset();
        sessionInfo = nullptr;
        ownedSessionInfo.reset();
        globalInfo = nullptr;
        ownedGlobalInfo.reset();
    }

    void addLogger()
    {
        ownedLogger = std::make_unique<ZELLogger> (this);
        logger = ownedLogger.get();
    }

    /** Pumps the message thread until the pools and the request registry are idle. */
    bool waitUntilIdle (int timeoutMs = 10000)
    {
        return pumpMessagesUntil ([this]
        {
            return ! ownedThreadPools->isPolling() && ! ownedRequests->isPolling();
        }, timeoutMs);
    }

    std::unique_ptr<ZELGlobalInfo> ownedGlobalInfo;
    std::unique_ptr<ZELSessionInfo> ownedSessionInfo;
    std::unique_ptr<ZELActionableIssueManager> ownedIssues;
    std::unique_ptr<ZELThreadPoolManager> ownedThreadPools;
    std::unique_ptr<ZELRequestManager> ownedRequests;
    std::unique_ptr<ZELLogger> ownedLogger;
};
} // namespace orveltest
