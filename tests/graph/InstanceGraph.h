#pragma once

#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/ZELAudioGraphManager.h"
#include "core/ZELLogger.h"
#include "tests/graph/ZELTestNode.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

namespace orveltest
{
/** Lays out an instance's five nodes in a stereo graph at 44.1 kHz and 512 samples: audio in (1),
    MIDI in (2), a test node in the filter node's place (3), audio out (4) and MIDI out (5).
    Connects nothing; returns the test node, which the graph owns. */
template <typename TestNode = ZELTestNode>
TestNode* addInstanceNodes (VarnockAudio::AudioProcessorGraph& graph, ZELProcessorInterface* processorInterface)
{
    using IO = VarnockAudio::AudioProcessorGraph::AudioGraphIOProcessor;
    using NodeID = VarnockAudio::AudioProcessorGraph::NodeID;

    graph.setPlayConfigDetails (2, 2, 44100.0, 512);
    graph.addNode (std::make_unique<IO> (IO::audioInputNode), NodeID (1));
    graph.addNode (std::make_unique<IO> (IO::midiInputNode), NodeID (2));
    auto testNode = std::make_unique<TestNode> (processorInterface, 3);
    auto* node = testNode.get();
    graph.addNode (std::move (testNode), NodeID (3));
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), NodeID (4));
    graph.addNode (std::make_unique<IO> (IO::midiOutputNode), NodeID (5));
    return node;
}

/** A graph manager with an instance's five nodes and a logger, for the graph manager's tests. */
class InstanceGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pi.graphManager = &graph;
        pi.logger = &logger;
        node = addInstanceNodes (graph, &pi);
    }

    TestProcessorInterface pi;
    ZELLogger logger { &pi };
    ZELAudioGraphManager graph { &pi };
    ZELTestNode* node = nullptr;
};
} // namespace orveltest
