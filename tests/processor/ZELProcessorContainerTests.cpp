// The manager container and the processor base's construction: services, parameters, the graph
// with its five nodes, bindings and connections.
#include "constants/ZELParameterIdentifiers.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <array>
#include <atomic>
#include <thread>

namespace
{
using orveltest::ProcessorRig;

// Checks that a freshly built processor exposes each service as a non-null object and that
// getProcessor hands back the processor itself, so code holding only the container can reach the
// audio processor.
TEST (ProcessorContainer, BuildsTheServicesThatExist)
{
    OrvelFilterAudioProcessor processor;
    EXPECT_EQ (processor.getProcessor(), &processor);
    EXPECT_NE (processor.getGlobalInfo(), nullptr);
    EXPECT_NE (processor.getSessionInfo(), nullptr);
    EXPECT_NE (processor.getLogger(), nullptr);
    EXPECT_NE (processor.getMessageManagerInterface(), nullptr);
    EXPECT_NE (processor.getAudioGraphManagerInterface(), nullptr);
    EXPECT_NE (processor.getParameterManagerInterface(), nullptr);
    EXPECT_NE (processor.getModulationManager(), nullptr);
    EXPECT_NE (processor.getGlobalFormatManager(), nullptr);

    auto* settings = processor.getProcessorSettings();
    ASSERT_NE (settings, nullptr);
    // The settings tree starts with its own type name and with the oversample and internal block
    // size properties stored as 0 and 5; both change flags start false, so nothing is pending
    // before the host prepares.
    EXPECT_EQ (settings->mSettingsTree.getType().toString(), "Global_Properties");
    EXPECT_EQ ((int) settings->mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 0);
    EXPECT_EQ ((int) settings->mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 5);
    EXPECT_FALSE (settings->mOversamplingChanged.load());
    EXPECT_FALSE (settings->mBlockSizeChanged.load());
}

// Parameter j must sit at index j and be the same object whether looked up by numeric id j or by
// ZELParameters::StringID[j]; if any of the three orders drifts, one of these checks fails for
// that j.
TEST (ProcessorContainer, ElevenParametersFoundByIndexAndByHostId)
{
    OrvelFilterAudioProcessor processor;
    ASSERT_EQ (processor.getParameters().size(), 11);

    auto* manager = processor.getParameterManagerInterface();

    for (int j = 0; j < 11; ++j)
    {
        auto* parameter = processor.getParameters()[j];
        EXPECT_EQ (parameter->getParameterIndex(), j);
        EXPECT_EQ (manager->getParameterForID (j), parameter) << j;
        EXPECT_EQ (manager->getParameterForIdString (ZELParameters::StringID[j]), parameter) << j;
    }
}

// Besides the standard extensions, the custom ones resolve by format name: .va_table shares the
// format registered for .va_wav, and the default stays the plain WAV format.
TEST (ProcessorContainer, FormatsAreFoundByExtension)
{
    OrvelFilterAudioProcessor processor;
    auto* formats = processor.getGlobalFormatManager();

    for (const char* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3" })
        EXPECT_NE (formats->findFormatForFileExtension (extension), nullptr) << extension;

    ASSERT_NE (formats->findFormatForFileExtension (".va_wav"), nullptr);
    EXPECT_EQ (formats->findFormatForFileExtension (".va_wav")->getFormatName(), "Varnock Audio Wav");
    EXPECT_EQ (formats->findFormatForFileExtension (".va_table")->getFormatName(), "Varnock Audio Wav");
    EXPECT_EQ (formats->findFormatForFileExtension (".va_mp3")->getFormatName(), "Varnock Audio Mp3");
    EXPECT_EQ (formats->getDefaultFormat()->getFormatName(), "WAV file");
}

TEST (ProcessorContainer, InstancesOnTwoThreadsShareOneFormatList)
{
    // The list is the process's: instances asking for it at once on two threads get the same
    // one, whole (each finds every format by its extension under its own name).
    OrvelFilterAudioProcessor a, b;
    // Each thread writes only its own slot of seen and names, so the two threads never write the
    // same element.
    std::array<juce::AudioFormatManager*, 2> seen {};
    std::array<juce::StringArray, 2> names;
    std::atomic<int> ready { 0 };

    // The ready counter acts as a start barrier: each thread counts itself in, then spins until
    // both have, so the two calls to getGlobalFormatManager happen as close together as the
    // scheduler allows.
    auto ask = [&] (OrvelFilterAudioProcessor& processor, int side)
    {
        ++ready;

        while (ready.load() < 2)
            std::this_thread::yield();

        seen[(size_t) side] = processor.getGlobalFormatManager();

        // Names are added in the order of this list, which is why indices 5 and 6 later hold the
        // two custom formats; a missing format shortens the array and breaks the count of 7.
        for (const char* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3", ".va_wav", ".va_mp3" })
            if (auto* format = seen[(size_t) side]->findFormatForFileExtension (extension))
                names[(size_t) side].add (format->getFormatName());
    };

    // std::thread copies its arguments, so std::ref is needed for each lambda call to receive the
    // processor itself rather than a copy.
    std::thread first (ask, std::ref (a), 0), second (ask, std::ref (b), 1);
    first.join();
    second.join();

    ASSERT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (names[0], names[1]);
    EXPECT_EQ (names[0].size(), 7);
    EXPECT_EQ (names[0][5], "Varnock Audio Wav");
    EXPECT_EQ (names[0][6], "Varnock Audio Mp3");
}

// Two instances must not share graph, message or parameter managers, and parameter 3 of each is a
// distinct object.
TEST (ProcessorContainer, TwoInstancesHaveTheirOwnServices)
{
    OrvelFilterAudioProcessor a, b;
    EXPECT_NE (a.getGraphManager(), b.getGraphManager());
    EXPECT_NE (a.getParameterManagerInterface(), b.getParameterManagerInterface());
    EXPECT_NE (a.getMessageManagerInterface(), b.getMessageManagerInterface());
    EXPECT_NE (a.getParameterManagerInterface()->getParameterForID (3), b.getParameterManagerInterface()->getParameterForID (3));

    // The ids' look-up is the process's; the parameters it finds are each instance's own.
    for (auto* processor : { &a, &b })
    {
        auto* manager = processor->getParameterManagerInterface();
        EXPECT_EQ (manager->getParameterForIdString (ZELParameters::StringID[3]), manager->getParameterForID (3));
        // An id string that is not in the table yields null rather than some other parameter.
        EXPECT_EQ (manager->getParameterForIdString ("ZELOrvelFilterNode_Main_Unknown"), nullptr);
    }
}

TEST (ProcessorContainer, ShutDownWritesOneEndBannerAndStartsNoNewLogger)
{
    // The rig lives in an inner scope so that its destructor, and with it the shutdown, runs
    // before the log lines are read.
    const orveltest::ScopedVarnockRoot root;

    {
        ProcessorRig rig;
        rig.prepare (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        // One silent block is processed so the shutdown follows a prepared, running processor.
        rig.process (buffer);
    }

    int endBanners = 0, startBanners = 0;

    // Every log line is scanned; the test expects exactly one begin banner and one end banner, so
    // a second logger started during shutdown would show up as an extra begin banner.
    for (const auto& line : orveltest::readLogLines())
    {
        endBanners += line.text.contains ("END LOG") ? 1 : 0;
        startBanners += line.text.contains ("BEGIN LOG") ? 1 : 0;
    }

    EXPECT_EQ (endBanners, 1);
    EXPECT_EQ (startBanners, 1);
}

//==============================================================================
TEST (ProcessorGraph, FiveNodesTheFilterNodeBoundAndConnectedInStereo)
{
    OrvelFilterAudioProcessor processor;
    auto* graph = processor.getGraphManager();

    // Of the five nodes only node 3 is returned by getNodeProcessor; ids 1, 2, 4 and 5 give null,
    // and getNodeProcessors lists node 3 alone.
    ASSERT_EQ (graph->getNumNodes(), 5);

    auto* node = dynamic_cast<ZELOrvelFilterNode*> (graph->getNodeProcessor (3));
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->getNodeID(), 3);
    EXPECT_EQ (node->getNodeType(), 0);
    EXPECT_EQ (node->getPropertyTree().getType().toString(), "ZELOrvelFilterNode_Main");

    for (int id : { 1, 2, 4, 5 })
        EXPECT_EQ (graph->getNodeProcessor (id), nullptr) << "node " << id << " is one of the graph's own";

    ASSERT_EQ (graph->getNodeProcessors().size(), 1);
    EXPECT_EQ (graph->getNodeProcessors()[0], node);

    using Connection = VarnockAudio::AudioProcessorGraph::Connection;
    using NodeID = VarnockAudio::AudioProcessorGraph::NodeID;
    // Node 1 feeds node 3 on channels 0 and 1, and node 3 feeds node 4 the same way; the whole
    // vector is compared, so an extra, missing or reordered connection fails.
    const std::vector<Connection> expected {
        { { NodeID (1), 0 }, { NodeID (3), 0 } }, { { NodeID (1), 1 }, { NodeID (3), 1 } },
        { { NodeID (3), 0 }, { NodeID (4), 0 } }, { { NodeID (3), 1 }, { NodeID (4), 1 } }
    };
    EXPECT_EQ (graph->getConnections(), expected);

    // Each of the node handler's 11 slots must hold the very parameter object the processor lists
    // at that index; the cast makes the two pointer types comparable.
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ ((juce::AudioProcessorParameter*) node->getParameterHandler().getParameter (slot),
                   processor.getParameters()[slot]) << slot;
}

TEST (ProcessorGraph, UnpreparedPlayConfigurationAndStartValues)
{
    OrvelFilterAudioProcessor processor;
    auto* graph = processor.getGraphManager();

    // Before any prepare call the graph reports 44100 Hz, 512-sample blocks, two channels each way
    // and is not prepared, and the processor starts at 120 BPM with no timeline skip and zero CPU
    // usage.
    EXPECT_EQ (graph->getSampleRate(), 44100.0);
    EXPECT_EQ (graph->getBlockSize(), 512);
    EXPECT_EQ (graph->getTotalNumInputChannels(), 2);
    EXPECT_EQ (graph->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (graph->isGraphPrepared());

    EXPECT_EQ (processor.getLastBPM(), 120.0f);
    EXPECT_FALSE (processor.didTimelineJustSkip());
    EXPECT_EQ (processor.getCurrentCPUUsage(), 0.0f);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.getTestAudio().isStandalone());
    EXPECT_EQ (processor.getTestAudio().getSample(), nullptr);
}
} // namespace
