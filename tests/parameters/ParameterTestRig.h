/*
 * Builds the parameter side of one instance for tests. ParameterHostProcessor creates one
 * ZELParameter per table row and registers them with the processor in row order, so getParameter
 * can index by row. ParameterTestRig declares pi first, so pi is built before host, session, graph
 * and parameters take its address. Its constructor then fills pi's pointers, sets the session
 * defaults, adds the instance nodes and gives each row's parameter to both the parameter manager
 * and the test node's parameter handler. HostNotificationCounter listens to one parameter for its
 * own lifetime and counts the value changes it hears.
 */
#pragma once

#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/ZELAudioGraphManager.h"
#include "graph/ZELNeutralProcessor.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "managers/ZELParameterManager.h"
#include "parameters/ZELParameterTable.h"
#include "core/ZELSessionInfo.h"
#include "tests/graph/InstanceGraph.h"
#include "tests/support/TestProcessorInterface.h"

namespace orveltest
{
/** A processor that owns the 11 host parameters, as the real one does. */
class ParameterHostProcessor : public ZELNeutralProcessor<juce::AudioProcessor>
{
public:
    explicit ParameterHostProcessor (ZELProcessorInterface* processorInterface)
    {
        for (int row = 0; row < ZELParameters::NumParameters; ++row)
            addParameter (new ZELParameter (row, processorInterface, ZELParameters::getParameterInfo (row)));
    }

    // The cast relies on every registered parameter being a ZELParameter, which holds because the
    // constructor adds only those.
    ZELParameter* getParameter (int row) const { return static_cast<ZELParameter*> (getParameters()[row]); }

    const juce::String getName() const override { return "Host"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
};

/** An instance's parameter side: the host parameters, the session, the graph with a test node in
    the filter node's place (id 3) holding the 11 slots, and the parameter manager. */
struct ParameterTestRig
{
    ParameterTestRig()
    {
        pi.processor = &host;
        pi.sessionInfo = &session;
        pi.graphManager = &graph;
        pi.parameterManager = &parameters;
        session._setDefaultValues();

        node = addInstanceNodes (graph, &pi);

        // One cache is passed to every row's setParameterPointer call.
        std::map<juce::String, ZELNodeHandler_Parameters::ZELModIdentifierCache> cache;

        for (int row = 0; row < ZELParameters::NumParameters; ++row)
        {
            parameters.setParameter (row, host.getParameter (row));
            node->getParameterHandler().setParameterPointer (row, host.getParameter (row), cache);
        }
    }

    ZELParameter& parameter (int row) { return *host.getParameter (row); }

    TestProcessorWithBus pi;
    ParameterHostProcessor host { &pi };
    ZELSessionInfo session { &pi, juce::ValueTree (ZELSessionInfo::mSessionInfoChunkName) };
    ZELAudioGraphManager graph { &pi };
    ZELParameterManager parameters { &pi };
    ZELTestNode* node = nullptr;
};

/** Counts what the host hears of a parameter. */
struct HostNotificationCounter : juce::AudioProcessorParameter::Listener
{
    explicit HostNotificationCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostNotificationCounter() override { parameter.removeListener (this); }

    // Only value changes are counted; gesture starts and ends are ignored.
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    int changes = 0;
};
} // namespace orveltest
