#pragma once

#include "core/ZELCurrentPresetInfo.h"
#include "presets/ZELPresetActions.h"
#include "presets/ZELPresetManager.h"
#include "presets/ZELSubPresetActions.h"
#include "core/ZELProcessorSettings.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/support/TestAnalyticsManager.h"
#include "tests/parameters/ParameterTestRig.h"
#include "tests/presets/PresetTestSupport.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace presettest
{
/** One ordered record of what a load did: bus messages (with their first argument), fade calls,
    rebuild holds and graph resets. */
using EventLog = std::vector<std::string>;

/** The test processor interface, with its fade calls written into the event log as well. */
struct RecordingProcessor : orveltest::TestProcessorWithBus
{
    void waitForFadeout() override
    {
        TestProcessorWithBus::waitForFadeout();
        events.push_back ("fadeOut");
    }

    void fadeIn() override
    {
        TestProcessorWithBus::fadeIn();
        events.push_back ("fadeIn");
    }

    bool fadeIsBalanced() const { return waitForFadeoutCalls == fadeInCalls; }

    EventLog events;
};

/** The graph manager, recording rebuild holds and resets. */
struct RecordingGraph : ZELAudioGraphManager
{
    RecordingGraph (ZELProcessorInterface* pi, EventLog& log) : ZELAudioGraphManager (pi), events (log) {}

    void setRebuildGraphOnChange (bool shouldRebuild) override
    {
        holdDepth += shouldRebuild ? -1 : 1;
        ZELAudioGraphManager::setRebuildGraphOnChange (shouldRebuild);
    }

    void resetGraph() override
    {
        events.push_back ("resetGraph");
        ZELAudioGraphManager::resetGraph();
    }

    EventLog& events;
    int holdDepth = 0;
};

/** A test node that notes whether it was suspended while its state was replaced, and can be
    told to throw from its update hook. */
struct PresetTestNode : orveltest::ZELTestNode
{
    PresetTestNode (ZELProcessorInterface* pi, int nodeID) : ZELTestNode (pi, nodeID)
    {
        initUserDefinedProperties();
    }

    void stateInformationAboutToChange() override { suspendedDuringChange = isSuspended(); }

    void stateInformationUpdated (bool fromHostState) override
    {
        ZELTestNode::stateInformationUpdated (fromHostState);
        suspendedDuringChange = suspendedDuringChange && isSuspended();

        if (throwOnUpdate)
            throw std::runtime_error ("node update failed");
    }

    void initUserDefinedProperties() override
    {
        getPropertyTree().setProperty ("Colour", "blue", nullptr);
        getPropertyTree().setProperty ("FilterMode", 0, nullptr);
    }

    bool suspendedDuringChange = false;
    bool throwOnUpdate = false;
};

/** Records the preset messages in the shared log, with the version the current preset record
    reads while each is delivered. */
struct MessageRecorder : ZELMessageListener
{
    MessageRecorder (ZELProcessorInterface* pi, EventLog& log) : ZELMessageListener (pi), events (log)
    {
        for (const auto* id : { "PRESET_LOAD_STARTED", "PERFORM_PRESET_LOAD_STATE_VALIDATIONS",
                                "PRESET_LOAD_FINISHED", "SUB_PRESET_LOAD_FINISHED" })
            listenToMessage (id);
    }

    void messageReceived (const ZELMessage* message) override
    {
        std::string entry = message->id.toStdString();

        if (message->value1.isBool())
            entry += (bool) message->value1 ? ":true" : ":false";
        else if (! message->value1.isVoid())
            entry += ":" + message->value1.toString().toStdString();

        events.push_back (entry);

        if (info != nullptr)
            versionsSeen.push_back (info->mPresetVersion.toStdString());
    }

    EventLog& events;
    ZELCurrentPresetInfo* info = nullptr;
    std::vector<std::string> versionsSeen;
};

/** An instance without the processor: the host parameters, the session, the graph with the five
    nodes (a test node in the filter node's place, id 3) in the standard connections, the
    parameter manager, the processor settings, a logger and the preset manager. */
struct PresetTestRig
{
    PresetTestRig()
    {
        pi.processor = &host;
        pi.sessionInfo = &session;
        pi.graphManager = &graph;
        pi.parameterManager = &parameters;
        pi.processorSettings = &settings;
        pi.analyticsManager = &analytics;
        pi.actionableIssueManager = &issues;
        logger = std::make_unique<ZELLogger> (&pi);
        pi.logger = logger.get();
        session._setDefaultValues();

        node = orveltest::addInstanceNodes<PresetTestNode> (graph, &pi);
        graph.createAndAddConnection (1, 0, 3, 0, true);
        graph.createAndAddConnection (3, 0, 4, 0, true);
        graph.setNodeBypassed (3, false);

        std::map<juce::String, ZELNodeHandler_Parameters::ZELModIdentifierCache> cache;

        for (int row = 0; row < ZELParameters::NumParameters; ++row)
        {
            parameters.setParameter (row, host.getParameter (row));
            node->getParameterHandler().setParameterPointer (row, host.getParameter (row), cache);
        }

        presets = std::make_unique<ZELPresetManager> (&pi);
        pi.presetManager = presets.get();
        recorder.info = info();
    }

    ~PresetTestRig()
    {
        pi.presetManager = nullptr;
        pi.actionableIssueManager = nullptr;
        pi.logger = nullptr;
    }

    ZELPresetActions& actions() { return *presets->getPresetActions(); }
    ZELSubPresetActions& subPresets() { return *presets->getSubPresetActions(); }
    ZELCurrentPresetInfo* info() { return presets->getCurrentPresetInfo(); }
    ZELParameter& parameter (int row) { return *host.getParameter (row); }

    /** The one queued issue of kind T; null (and a test failure) when the queue holds anything else. */
    template <typename T>
    std::shared_ptr<const T> onlyIssue()
    {
        const auto ofKind = issues.getIssuesOfKind<T>();
        EXPECT_EQ (issues.getNumIssues(), 1);
        EXPECT_EQ (ofKind.size(), 1u);
        return ofKind.size() == 1 ? ofKind.front() : nullptr;
    }

    /** The running state in the form of the host's saved state: Meta and App_State. */
    juce::ValueTree stateTree (const juce::String& version = "1.4.0")
    {
        juce::ValueTree state ("OrvelFilter");
        juce::ValueTree meta ("Meta");
        meta.setProperty ("VERSION", version, nullptr);
        meta.setProperty ("UUID", info()->mPresetUid, nullptr);
        state.appendChild (meta, nullptr);

        juce::ValueTree appState ("App_State");

        for (auto section : { PresetSection::Parameters, PresetSection::Node_Properties, PresetSection::Connections,
                              PresetSection::Processor_Group_States, PresetSection::Processor_Group_Bank_States,
                              PresetSection::Global_Properties })
            appState.appendChild (actions()._getPresetSection (section), nullptr);

        state.appendChild (appState, nullptr);
        return state;
    }

    /** The preset tree as it comes back from a file (every property a string). */
    static juce::ValueTree throughXml (const juce::ValueTree& tree)
    {
        return juce::ValueTree::fromXml (tree.toXmlString());
    }

    juce::File writePreset (const juce::File& file, const juce::ValueTree& tree)
    {
        return writeText (file, tree.toXmlString());
    }

    RecordingProcessor pi;
    orveltest::ParameterHostProcessor host { &pi };
    ZELSessionInfo session { &pi, juce::ValueTree (ZELSessionInfo::mSessionInfoChunkName) };
    RecordingGraph graph { &pi, pi.events };
    ZELParameterManager parameters { &pi };
    ZELProcessorSettings settings { &pi };
    orveltest::TestAnalyticsManager analytics;
    ZELActionableIssueManager issues { &pi };
    std::unique_ptr<ZELLogger> logger;
    std::unique_ptr<ZELPresetManager> presets;
    PresetTestNode* node = nullptr;
    MessageRecorder recorder { &pi, pi.events };
};
} // namespace presettest
