// The plug-in state end to end: saved and restored through the built plug-ins by orvel-host.
#include "constants/ZELNodeDefines.h"
#include "constants/ZELSessionInfoDefines.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "host/HostedStateChunk.h"
#include "parameters/ZELParameter.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/AudioSteps.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace test_host_state_tests
{
namespace
{
using orveltest::largestStep;
using orveltest::stepsAbove;
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

constexpr double rate = 48000.0;

struct BundleCase
{
    const char* format;
    const char* bundle;
    bool isVST3;
    friend void PrintTo (const BundleCase& c, std::ostream* os) { *os << c.format; }
};

/** Our instance in this process, to read and change a state the way the editor would. */
struct OurInstance
{
    OrvelFilterAudioProcessor processor;
    Node* node = processor.getFilterNode();

    ZELParameter& parameter (int slot) { return *dynamic_cast<ZELParameter*> (processor.getParameters()[slot]); }

    void setMapped (int slot, float value) { parameter (slot).setValueNotifyingHost (parameter (slot).normaliseValue (value)); }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    /** Everything a user can change, changed from its default: all parameters, every node property
        but Bypassed (a bypassed node would make the rest inaudible), both processor settings and
        the session's tempo scalar. (The connections are the product's one audio path.) */
    void changeEverything()
    {
        node->selectFilterMode (20);   // Bass Morph
        node->applyModeChangeRequests();

        const std::pair<int, float> values[] = {
            { Node::InputGainSlot, 3.0f }, { Node::OutputGainSlot, -2.0f }, { Node::DryWetSlot, 0.8f },
            { Node::CutoffSlot, 1500.0f }, { Node::NormResonanceSlot, 0.4f }, { Node::SpreadSlot, 0.3f },
            { Node::MorphSlot, 0.6f }, { Node::AmpModSlot, 0.2f }, { Node::LowCrossoverFreqSlot, 250.0f },
            { Node::CutoffFollowSlot, 0.3f }, { Node::MorphFollowSlot, -0.2f }
        };

        for (const auto& [slot, value] : values)
            setMapped (slot, value);

        auto& tree = node->getPropertyTree();
        tree.setProperty (Info::FollowAttackPropertyIdentifier, 0.02, nullptr);
        tree.setProperty (Info::FollowReleasePropertyIdentifier, 0.5, nullptr);
        tree.setProperty (Info::LowBandBypassPropertyIdentifier, false, nullptr);
        tree.setProperty (Info::MonoLowBandActivePropertyIdentifier, true, nullptr);
        tree.setProperty (Info::InputSendModePropertyIdentifier, true, nullptr);
        tree.setProperty (Info::OutputLimiterModePropertyIdentifier, 1, nullptr);
        tree.setProperty (ZELNodeBasePropertyIdentifiers[1], "Round Trip", nullptr);

        auto& settings = processor.getProcessorSettings()->mSettingsTree;
        settings.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1, nullptr);
        settings.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 2, nullptr);

        processor.getSessionInfo()->mSessionTree.setProperty (ZELSessionInfoDefines::GlobalBPMScalar, 2.0, nullptr);
    }
};

juce::String appStateText (const juce::MemoryBlock& chunk)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? xml->getChildByName ("App_State")->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

/** A stereo input whose channels differ, so that crossed inputs are heard. */
juce::AudioBuffer<float> stereoInput (int samples)
{
    auto audio = orveltest::makeNoise (2, samples, 0.3f, 11);
    const auto right = orveltest::makeNoise (1, samples, 0.3f, 12);
    audio.copyFrom (1, 0, right, 0, 0, samples);
    return audio;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

class HostState : public ::testing::TestWithParam<BundleCase>
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** Renders input through the plug-in with the given further arguments into out. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const juce::String& out, juce::StringArray extra)
    {
        const auto in = file (out + ".in.wav");
        orveltest::writeFloatWav (in, input, rate);
        juce::StringArray args { "render", "--plugin", GetParam().bundle, "--in", in.getFullPathName(),
                                 "--out", file (out).getFullPathName() };
        args.addArray (extra);

        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, args);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return orveltest::readWav (file (out));
    }

    juce::MemoryBlock load (const juce::String& name) const
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file (name).loadFileAsData (data)) << name;
        return data;
    }

    /** The default state as the hosted plug-in reports it, with our chunk replaced by chunk. */
    juce::File writeHostedState (const juce::String& name, const juce::MemoryBlock& chunk)
    {
        const auto hosted = orvelhost::HostedStateChunk::replace (load ("base.state"), chunk, GetParam().isVST3);
        EXPECT_TRUE (file (name).replaceWithData (hosted.getData(), hosted.getSize()));
        return file (name);
    }

    juce::MemoryBlock chunkOf (const juce::String& name) const
    {
        return orvelhost::HostedStateChunk::extract (load (name), GetParam().isVST3);
    }

    /** The plug-in's default state, saved by the hosted plug-in, in base.state. */
    void saveBaseState()
    {
        render (orveltest::makeNoise (2, 4800), "base.wav", { "--state-out", file ("base.state").getFullPathName() });
    }

    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-state");
};

//==============================================================================
// Every setting changed, saved by the plug-in after a render and restored into a new instance:
// both renders take their settings from a state (so both start with the same fade-in) and come
// out the same to the bit; the second state holds exactly what the first did.
TEST_P (HostState, ARoundTripRendersTheSameAudioBitForBit)
{
    saveBaseState();

    OurInstance fresh, ours;
    const auto baseChunk = chunkOf ("base.state");
    ours.processor.setStateInformation (baseChunk.getData(), (int) baseChunk.getSize());
    ours.changeEverything();

    for (int slot = 0; slot < Node::NumSlots; ++slot)
        EXPECT_NE (ours.parameter (slot).getValue(), fresh.parameter (slot).getValue()) << "parameter " << slot;

    const auto& before = fresh.node->getPropertyTree();
    const auto& after = ours.node->getPropertyTree();

    for (int i = 0; i < before.getNumProperties(); ++i)
        if (const auto name = before.getPropertyName (i); name != ZELNodeBasePropertyIdentifiers[0] && ! name.toString().endsWith ("CurrentMapping"))
        {
            EXPECT_NE (after[name], before[name]) << name.toString();
        }

    const auto stateA = writeHostedState ("a.state", ours.save());
    const auto input = stereoInput ((int) rate);

    const auto first = render (input, "first.wav", { "--state-in", stateA.getFullPathName(), "--state-out", file ("b.state").getFullPathName() });
    const auto second = render (input, "second.wav", { "--state-in", file ("b.state").getFullPathName() });
    const auto defaults = render (input, "defaults.wav", { "--state-in", file ("base.state").getFullPathName() });

    EXPECT_TRUE (identical (first, second));
    EXPECT_FALSE (identical (first, defaults));
    EXPECT_EQ (appStateText (chunkOf ("b.state")), appStateText (chunkOf ("a.state")));
}

// Saved connections that are not the product's audio path (here the right input's connection
// is missing) are not used: the render sounds as the intact state's does, both channels carry
// their signal, and the state saved after it holds the standard connections again.
TEST_P (HostState, DamagedConnectionsAreNotUsedNorSavedAgain)
{
    saveBaseState();

    OurInstance ours;
    const auto baseChunk = chunkOf ("base.state");
    ours.processor.setStateInformation (baseChunk.getData(), (int) baseChunk.getSize());
    ours.setMapped (Node::CutoffSlot, 2000.0f);
    const auto intactChunk = ours.save();

    auto damaged = juce::AudioProcessor::getXmlFromBinary (intactChunk.getData(), (int) intactChunk.getSize());
    ASSERT_NE (damaged, nullptr);
    auto* connections = damaged->getChildByName ("App_State")->getChildByName ("Connections");
    auto* rightInput = connections->getChildByAttribute ("DestinationChannel", "AudioIn1");
    ASSERT_NE (rightInput, nullptr);
    connections->removeChildElement (rightInput, true);
    juce::MemoryBlock damagedChunk;
    juce::AudioProcessor::copyXmlToBinary (*damaged, damagedChunk);

    const auto intactState = writeHostedState ("intact.state", intactChunk);
    const auto damagedState = writeHostedState ("damaged.state", damagedChunk);
    const auto input = stereoInput ((int) rate / 2);

    const auto intact = render (input, "intact.wav", { "--state-in", intactState.getFullPathName() });
    const auto output = render (input, "damaged.wav", { "--state-in", damagedState.getFullPathName(),
                                                        "--state-out", file ("resaved.state").getFullPathName() });

    EXPECT_TRUE (identical (output, intact));
    EXPECT_GT (orveltest::rms (output, 0, output.getNumSamples() / 2), 0.01);
    EXPECT_GT (orveltest::rms (output, 1, output.getNumSamples() / 2), 0.01);
    EXPECT_EQ (appStateText (chunkOf ("resaved.state")), appStateText (chunkOf ("intact.state")));
}

// A state written before a parameter existed (its entry removed here) restores that parameter
// to its default, as a state that names the default explicitly does; the rest restores.
TEST_P (HostState, AStateOfAnOlderLayoutSoundsAsWithTheNewParameterAtItsDefault)
{
    saveBaseState();

    OurInstance ours;
    const auto baseChunk = chunkOf ("base.state");
    ours.processor.setStateInformation (baseChunk.getData(), (int) baseChunk.getSize());
    ours.changeEverything();
    const auto saved = ours.save();

    auto older = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto* parameters = older->getChildByName ("App_State")->getChildByName ("Parameters");
    auto* morphFollow = parameters->getChildByName ("ZELOrvelFilterNode_Main_MorphFollow");
    morphFollow->setAttribute ("mapped_value", 0.0);
    juce::MemoryBlock explicitDefault;
    juce::AudioProcessor::copyXmlToBinary (*older, explicitDefault);
    parameters->removeChildElement (morphFollow, true);
    juce::MemoryBlock olderLayout;
    juce::AudioProcessor::copyXmlToBinary (*older, olderLayout);

    const auto input = stereoInput ((int) rate / 2);
    const auto withDefault = render (input, "default.wav", { "--state-in", writeHostedState ("default.state", explicitDefault).getFullPathName() });
    const auto fromOlder = render (input, "older.wav", { "--state-in", writeHostedState ("older.state", olderLayout).getFullPathName(),
                                                          "--state-out", file ("resaved.state").getFullPathName() });
    const auto changed = render (input, "changed.wav", { "--state-in", writeHostedState ("changed.state", saved).getFullPathName() });

    EXPECT_TRUE (identical (fromOlder, withDefault));
    EXPECT_FALSE (identical (fromOlder, changed));

    // Saved again, the state holds every parameter, the new one at its default.
    const auto resaved = juce::AudioProcessor::getXmlFromBinary (chunkOf ("resaved.state").getData(), (int) chunkOf ("resaved.state").getSize());
    const auto* entry = resaved->getChildByName ("App_State")->getChildByName ("Parameters")->getChildByName ("ZELOrvelFilterNode_Main_MorphFollow");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getDoubleAttribute ("mapped_value", 1.0), 0.0);
}

// A state equal to the one the instance holds is taken all the same: the default state restored
// into a default instance renders, before the render and while it plays.
TEST_P (HostState, AStateEqualToTheInstancesOwnIsTaken)
{
    saveBaseState();
    const auto input = orveltest::makeNoise (2, 4800);
    const auto base = file ("base.state").getFullPathName();

    EXPECT_EQ (render (input, "before.wav", { "--state-in", base }).getNumSamples(), input.getNumSamples());
    EXPECT_EQ (render (input, "during.wav", { "--state-at", "0.01:" + base }).getNumSamples(), input.getNumSamples());
}

const auto bundles = ::testing::Values (BundleCase { "VST3", ORVEL_VST3_BUNDLE, true }, BundleCase { "LV2", ORVEL_LV2_BUNDLE, false });

INSTANTIATE_TEST_SUITE_P (Bundles, HostState, bundles, [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
// A state the plug-in would not take stops the tool before it is restored, with one line and
// nothing written, whichever command restores it. JUCE's hosting drops a state it cannot read,
// and our plug-in refuses a chunk it cannot read, each without a word: the tool would otherwise
// render or show the instance's own state as if it were the file's.

/** A state made from the default state the bundle's hosting saved. */
using StateMaker = std::function<juce::MemoryBlock (const juce::MemoryBlock& saved, bool isVST3)>;

struct UntakenState
{
    const char* name;
    StateMaker make;
    const char* vst3Says; // what the one line says, for each format
    const char* lv2Says;
    friend void PrintTo (const UntakenState& c, std::ostream* os) { *os << c.name; }
};

struct StateCommand
{
    const char* name;
    juce::StringArray arguments; // "@DIR" is replaced with the test's folder, "@STATE" with the state file
    friend void PrintTo (const StateCommand& c, std::ostream* os) { *os << c.name; }
};

/** The saved state with our chunk replaced by one that holds text. */
juce::MemoryBlock replaceChunk (const juce::MemoryBlock& saved, bool isVST3, const juce::String& text)
{
    juce::MemoryOutputStream chunk;
    chunk.write ("VC2!", 4);
    chunk.writeInt ((int) text.getNumBytesAsUTF8());
    chunk.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return orvelhost::HostedStateChunk::replace (saved, chunk.getMemoryBlock(), isVST3);
}

StateMaker withChunkText (const juce::String& text)
{
    return [text] (const juce::MemoryBlock& saved, bool isVST3)
    { return replaceChunk (saved, isVST3, text); };
}

/** What a state maker changes: the text of our chunk's state in JUCE's text form (the VST3
    component's stream, the LV2 state string). */
using TextChange = std::function<juce::String (const juce::String& text)>;

/** The saved state with the text of our chunk's state changed. */
juce::MemoryBlock changeStateText (const juce::MemoryBlock& saved, bool isVST3, const TextChange& change)
{
    if (! isVST3)
    {
        const auto turtle = saved.toString();
        const int start = turtle.indexOf ("StateString> \"") + 14;
        const int end = turtle.indexOfChar (start, '"');
        const auto changed = turtle.replaceSection (start, end - start, change (turtle.substring (start, end)));
        return juce::MemoryBlock (changed.toRawUTF8(), changed.getNumBytesAsUTF8());
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto* component = xml->getChildByName ("IComponent");
    const auto changed = change (component->getAllSubText());
    component->deleteAllChildElements();
    component->addTextElement (changed);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

StateMaker withStateText (TextChange change)
{
    return [change] (const juce::MemoryBlock& saved, bool isVST3)
    { return changeStateText (saved, isVST3, change); };
}

/** The byte count in front of the text replaced. */
TextChange withByteCount (std::function<juce::String (int count)> newCount)
{
    return [newCount] (const juce::String& text)
    { return newCount (text.upToFirstOccurrenceOf (".", false, false).getIntValue()) + text.fromFirstOccurrenceOf (".", true, false); };
}

/** The VST3 wrapper's data claiming more bytes than its stream holds: the eight bytes of its size
    come before the closing "JUCEPrivateData". */
juce::String withWrapperDataTooLarge (const juce::String& text)
{
    juce::MemoryBlock stream;
    stream.fromBase64Encoding (text);
    const auto claimed = (juce::int64) stream.getSize();
    stream.copyFrom (&claimed, (int) stream.getSize() - 15 - 8, 8);
    return stream.toBase64Encoding();
}

const UntakenState untakenStates[] = {
    { "truncated", [] (const juce::MemoryBlock& saved, bool) { return juce::MemoryBlock (saved.getData(), saved.getSize() / 2); },
      "not a VST3 plug-in state", "not a whole LV2 state: line " },
    { "empty", [] (const juce::MemoryBlock&, bool) { return juce::MemoryBlock(); }, "it is empty", "it is empty" },
    { "noise", [] (const juce::MemoryBlock&, bool)
      {
          juce::MemoryBlock noise (64);
          juce::Random (63).fillBitsRandomly (noise.getData(), noise.getSize());
          return noise;
      }, "not a VST3 plug-in state", "not a whole LV2 state: line 1" },
    { "damaged_framing", [] (const juce::MemoryBlock& saved, bool isVST3)
      {
          // The LV2 state has no wrapper data: its text claims a byte more than it holds instead.
          return withStateText (isVST3 ? TextChange (withWrapperDataTooLarge)
                                       : withByteCount ([] (int count) { return juce::String (count + 1); })) (saved, isVST3);
      }, "Orvel Filter does not take it: its wrapper data claims", "Orvel Filter does not take it: its text holds" },
    { "negative_byte_count", withStateText (withByteCount ([] (int) { return juce::String ("-1"); })),
      "its VST3 component state is not readable text", "Orvel Filter does not take it: its text does not start with a byte count" },
    { "another_plugins_chunk", withChunkText ("<?xml version=\"1.0\"?><SomeOtherPlugin/>"),
      "Orvel Filter does not take it: its document is <SomeOtherPlugin>, not <OrvelFilter>",
      "Orvel Filter does not take it: its document is <SomeOtherPlugin>, not <OrvelFilter>" },
    { "chunk_of_no_document", withChunkText ("this is not xml"), "Orvel Filter does not take it: the state's text is not a readable document",
      "Orvel Filter does not take it: the state's text is not a readable document" }
};

const StateCommand stateCommands[] = {
    { "render", { "render", "--in", "@DIR/in.wav", "--out", "@DIR/out.wav", "--state-in", "@STATE" } },
    // With a parameter too: a refusal after the preparation would follow that parameter's line.
    { "render_state_at", { "render", "--in", "@DIR/in.wav", "--out", "@DIR/out.wav", "--param", "DryWet=50", "--state-at", "0.01:@STATE" } },
    { "screenshot", { "screenshot", "--out", "@DIR/shot.png", "--state-in", "@STATE" } }
};

/** The default state each bundle's hosting saves, saved once for all the rows. */
const juce::MemoryBlock& savedDefaultState (const BundleCase& bundle)
{
    static std::map<std::string, juce::MemoryBlock> saved;
    auto& state = saved[bundle.format];

    if (state.isEmpty())
    {
        const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-saved");
        folder.createDirectory();
        orveltest::writeFloatWav (folder.getChildFile ("in.wav"), orveltest::makeNoise (2, 480), rate);
        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", bundle.bundle, "--in", folder.getChildFile ("in.wav").getFullPathName(),
                                                                  "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                                                  "--state-out", folder.getChildFile ("saved.state").getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        folder.getChildFile ("saved.state").loadFileAsData (state);
        folder.deleteRecursively();
    }

    return state;
}

class HostStateNotTaken : public ::testing::TestWithParam<std::tuple<BundleCase, UntakenState, StateCommand>>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-untaken");

    ~HostStateNotTaken() override { folder.deleteRecursively(); }
};

TEST_P (HostStateNotTaken, StopsTheToolWithOneLineBeforeItIsRestored)
{
    const auto& [bundle, untaken, command] = GetParam();
    const auto& saved = savedDefaultState (bundle);
    ASSERT_FALSE (saved.isEmpty());

    ASSERT_TRUE (folder.createDirectory());
    orveltest::writeFloatWav (folder.getChildFile ("in.wav"), orveltest::makeNoise (2, 4800), rate);
    const auto state = folder.getChildFile ("state");
    const auto bytes = untaken.make (saved, bundle.isVST3);
    ASSERT_TRUE (state.create().wasOk() && state.appendData (bytes.getData(), bytes.getSize())); // an empty one too

    juce::StringArray arguments;
    for (const auto& argument : command.arguments)
        arguments.add (argument.replace ("@DIR", folder.getFullPathName()).replace ("@STATE", state.getFullPathName()));
    arguments.addArray ({ "--plugin", bundle.bundle });

    // The refusal comes before the editor would open: no display is needed.
    const orveltest::ScopedEnvironmentVariable noDisplay ("DISPLAY", nullptr);
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, arguments);

    const auto line = run.output.trim();
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (line.startsWith ("orvel-host: state file refused (" + juce::String (bundle.isVST3 ? untaken.vst3Says : untaken.lv2Says)))
        << run.output;
    EXPECT_TRUE (line.endsWith ("): " + state.getFullPathName())) << run.output;
    EXPECT_EQ (juce::StringArray::fromLines (line).size(), 1) << run.output;
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "something was written beside the input and the state";
}

INSTANTIATE_TEST_SUITE_P (Cases, HostStateNotTaken,
                          ::testing::Combine (bundles, ::testing::ValuesIn (untakenStates), ::testing::ValuesIn (stateCommands)),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param).format) + "_" + std::get<1> (info.param).name + "_"
                                     + std::get<2> (info.param).name;
                          });

//==============================================================================
// restore checks every file as --state-in does: a file the plug-in would not take gets a line of
// its own and is skipped, the files after it are restored, and the run ends with 1. With
// --check hosting the plug-in is handed every state its format's hosting reads, to refuse itself.

juce::MemoryBlock textBlock (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

class HostRestore : public HostState
{
protected:
    /** The lines of a restore of the named states, written in that order. */
    juce::StringArray restoreLines (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& states, juce::StringArray extra,
                                    int expectedExitCode)
    {
        const auto folderOfStates = file ("states");
        EXPECT_TRUE (folderOfStates.createDirectory());

        for (const auto& [name, bytes] : states)
        {
            const auto state = folderOfStates.getChildFile (name);
            EXPECT_TRUE (state.create().wasOk() && state.appendData (bytes.getData(), bytes.getSize())) << name; // an empty one too
        }

        juce::StringArray args { "restore", "--plugin", GetParam().bundle, "--states", folderOfStates.getFullPathName() };
        args.addArray (extra);
        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, args);
        EXPECT_EQ (run.exitCode, expectedExitCode) << run.output;
        return juce::StringArray::fromLines (run.output.trim());
    }

    juce::MemoryBlock lowpassState()
    {
        render (orveltest::makeNoise (2, 480), "lowpass.wav", { "--mode", "LP 12", "--state-out", file ("lowpass.state").getFullPathName() });
        return load ("lowpass.state");
    }
};

TEST_P (HostRestore, RefusesWhatThePluginWouldNotTakeAndGoesOn)
{
    saveBaseState();
    const auto lowpass = lowpassState();
    const auto isVST3 = GetParam().isVST3;

    const auto lines = restoreLines ({ { "1-lowpass", lowpass },
                                       { "2-lowpass-again", lowpass },
                                       { "3-empty", {} },
                                       { "4-statements-without-a-preset", textBlock ("<urn:a> <urn:b> <urn:c> .\n") },
                                       { "5-another-plugins-chunk", withChunkText ("<?xml version=\"1.0\"?><SomeOtherPlugin/>") (load ("base.state"), isVST3) },
                                       { "6-defaults", load ("base.state") } },
                                     {}, 1);

    const juce::StringArray expected { "1-lowpass: changed",
                                       "2-lowpass-again: unchanged",
                                       "3-empty: refused (it is empty)",
                                       isVST3 ? "4-statements-without-a-preset: refused (not a VST3 plug-in state)"
                                              : "4-statements-without-a-preset: refused (not an LV2 state: it names no preset)",
                                       "5-another-plugins-chunk: refused (Orvel Filter does not take it: its document is <SomeOtherPlugin>, not <OrvelFilter>)",
                                       "6-defaults: changed" };
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_P (HostRestore, WithTheHostingCheckHandsThePluginTheStatesOnlyItRefuses)
{
    saveBaseState();
    const auto lowpass = lowpassState();

    const auto lines = restoreLines ({ { "1-lowpass", lowpass },
                                       { "2-another-plugins-chunk", withChunkText ("<?xml version=\"1.0\"?><SomeOtherPlugin/>") (load ("base.state"), GetParam().isVST3) },
                                       { "3-empty", {} } },
                                     { "--check", "hosting" }, 1);

    const juce::StringArray expected { "1-lowpass: changed", "2-another-plugins-chunk: unchanged", "3-empty: refused (it is empty)" };
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostRestore, bundles, [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
// Parameter texts after a restored state are read in that state's filter mode, whose mappings
// decide what Resonance and Morph texts mean (the comb and phaser modes' Resonance and the
// phasers' Morph run -100 to 100 %): a state saved in a mode and a text renders as the mode and
// the text given directly, to the bit.

struct ModeTextCase
{
    BundleCase bundle;
    const char* mode;
    const char* option; // --param or --automate
    const char* setting;
    friend void PrintTo (const ModeTextCase& c, std::ostream* os) { *os << c.bundle.format << " " << c.mode << " " << c.option << " " << c.setting; }
};

std::vector<ModeTextCase> modeTextCases()
{
    const BundleCase vst3 { "VST3", ORVEL_VST3_BUNDLE, true }, lv2 { "LV2", ORVEL_LV2_BUNDLE, false };
    std::vector<ModeTextCase> cases;

    // One mode of each family: basic, morphing, formant, comb, phaser.
    for (const auto* mode : { "LP 12", "Bass Morph", "Vowel Mid 12", "LP Flange", "Phaser 4 +" })
        for (const auto* setting : { "Resonance=60%", "Morph=50%" })
            cases.push_back ({ vst3, mode, "--param", setting });

    cases.push_back ({ vst3, "Comb +", "--automate", "Resonance=60%,-40%" });
    cases.push_back ({ vst3, "Phaser 4 +", "--automate", "Morph=50%,-50%" });
    cases.push_back ({ lv2, "LP Flange", "--param", "Resonance=-40%" });
    cases.push_back ({ lv2, "Phaser 4 +", "--param", "Morph=-50%" });
    return cases;
}

class HostModeTexts : public ::testing::TestWithParam<ModeTextCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-mode-texts");

    ~HostModeTexts() override { folder.deleteRecursively(); }

    /** The output of a render of a short input with the given arguments; its parameter lines in lines. */
    juce::AudioBuffer<float> render (const juce::String& out, juce::StringArray extra, juce::StringArray& lines)
    {
        const auto in = folder.getChildFile ("in.wav");
        orveltest::writeFloatWav (in, orveltest::makeNoise (2, 2400), rate);
        juce::StringArray args { "render", "--plugin", GetParam().bundle.bundle, "--in", in.getFullPathName(),
                                 "--out", folder.getChildFile (out).getFullPathName() };
        args.addArray (extra);
        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, args);
        EXPECT_EQ (run.exitCode, 0) << run.output;

        for (const auto& line : juce::StringArray::fromLines (run.output))
            if (line.startsWith ("parameter "))
                lines.add (line);

        return orveltest::readWav (folder.getChildFile (out));
    }
};

TEST_P (HostModeTexts, AreReadInTheModeOfTheRestoredState)
{
    const auto& c = GetParam();
    ASSERT_TRUE (folder.createDirectory());
    const auto state = folder.getChildFile ("mode.state");
    juce::StringArray savedLines, restoredLines, directLines;

    // Saved once for the rows of a format and mode.
    static std::map<std::string, juce::MemoryBlock> saved;
    auto& savedState = saved[std::string (c.bundle.format) + c.mode];

    if (savedState.isEmpty())
    {
        render ("saved.wav", { "--mode", c.mode, "--state-out", state.getFullPathName() }, savedLines);
        ASSERT_TRUE (state.loadFileAsData (savedState));
    }

    ASSERT_TRUE (state.replaceWithData (savedState.getData(), savedState.getSize()));
    const auto restored = render ("restored.wav", { "--state-in", state.getFullPathName(), c.option, c.setting }, restoredLines);
    const auto direct = render ("direct.wav", { "--mode", c.mode, c.option, c.setting }, directLines);

    EXPECT_EQ (restoredLines, directLines);
    EXPECT_TRUE (identical (restored, direct));
}

std::string modeTextCaseName (const ::testing::TestParamInfo<ModeTextCase>& info)
{
    const auto name = juce::String (info.param.bundle.format) + "_" + info.param.mode + "_" + info.param.option + "_" + info.param.setting;
    return name.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_").toStdString();
}

INSTANTIATE_TEST_SUITE_P (Cases, HostModeTexts, ::testing::ValuesIn (modeTextCases()), modeTextCaseName);

//==============================================================================
// A state loaded while the plug-in plays (a dry sine, then a low-pass at 200 Hz): the VST3
// restore runs concurrently with the audio and goes through the 40 ms fade, so no sample moves
// further than the steeper steady signal plus what the ramp adds. An LV2 host stops the plug-in
// while it restores (no thread-safe restore is declared), so the old sound cannot fade out: one
// step where the audio was held, then the new state fades in from silence without another.
TEST_P (HostState, AStateLoadedDuringPlaybackGoesThroughTheFade)
{
    const auto input = orveltest::sine (2, (int) rate * 2, 440.0, rate, 0.5f);
    render (input, "filtered.wav", { "--mode", "LP 12", "--param", "Cutoff=200", "--param", "OutputGain=6",
                                     "--state-out", file ("filtered.state").getFullPathName() });

    const auto output = render (input, "live.wav", { "--param", "DryWet=0",
                                                     "--state-at", "0.5:" + file ("filtered.state").getFullPathName() });
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    const int from = (int) rate / 4;
    const int end = output.getNumSamples();
    const double before = largestStep (output, from, from + (int) rate / 10);
    const double after = largestStep (output, end - (int) rate / 10, end);
    const double bound = 1.1 * juce::jmax (before, after) + 0.5 / (0.04 * rate);

    EXPECT_LT (output.getMagnitude (end - (int) rate / 10, (int) rate / 10), 0.3);   // the filtered state is in force

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LE (stepsAbove (output, channel, from, bound), GetParam().isVST3 ? 0 : 1) << "channel " << channel;
}
} // namespace
} // namespace test_host_state_tests
