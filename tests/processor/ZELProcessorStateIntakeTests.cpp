// Damaged and hostile saved states restored while audio runs: each is refused or clamped and
// logged, and the instance plays on with its previous or its default state, its fade ended.
#include "constants/ZELSessionInfoDefines.h"
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "dsp/filter/ZELFilterModes.h"
#include "presets/ZELPresetActions.h"
#include "processor/ZELProcessorStateChunk.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/support/AudioSteps.h"
#include "tests/processor/ProcessorLiveAudio.h"
#include "tests/support/LogFileReader.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using orveltest::largestStep;
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

constexpr double rate = 48000.0;
constexpr int block = 256;

juce::MemoryBlock chunkOfXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

juce::MemoryBlock chunkOfText (const juce::String& text)
{
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8());
    chunk.append (&length, 4);
    chunk.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    chunk.append ("", 1);
    return chunk;
}

juce::MemoryBlock randomBytes (size_t size, juce::int64 seed, const char* header = nullptr)
{
    juce::MemoryBlock bytes (size);
    juce::Random random (seed);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());

    if (header != nullptr)
        bytes.copyFrom (header, 0, 8);

    return bytes;
}

juce::XmlElement* section (juce::XmlElement& state, const char* name)
{
    return state.getChildByName ("App_State")->getChildByName (name);
}

juce::XmlElement* parameterEntry (juce::XmlElement& state, const char* shortId)
{
    return section (state, "Parameters")->getChildByName (juce::String ("ZELOrvelFilterNode_Main_") + shortId);
}

juce::XmlElement* nodeEntry (juce::XmlElement& state)
{
    return section (state, "Node_Properties")->getChildByName ("ZELOrvelFilterNode_Main");
}

//==============================================================================
struct BadStateCase
{
    const char* name;
    /** Makes the chunk to restore from the instance's own saved state. */
    std::function<juce::MemoryBlock (juce::XmlElement& saved)> make;
    /** A fragment of the WARN or ERROR line the restore must log. */
    const char* logged;
    /** Whether the state is applied (with clamping) rather than refused. */
    bool applied;
    /** Checks of what the instance holds afterwards. */
    std::function<void (ProcessorRig&)> check = [] (ProcessorRig&) {};

    friend void PrintTo (const BadStateCase& c, std::ostream* os) { *os << c.name; }
};

class BadSavedStates : public ::testing::TestWithParam<BadStateCase>
{
protected:
    static bool logged (const juce::String& fragment)
    {
        for (const auto& line : orveltest::readLogLines())
            if ((line.level == "WARN " || line.level == "ERROR") && line.text.contains (fragment))
                return true;

        return false;
    }
};

TEST_P (BadSavedStates, AreRefusedOrClampedAndLoggedAndTheAudioGoesOn)
{
    const auto& c = GetParam();
    const orveltest::ScopedVarnockRoot root;

    ProcessorRig rig;
    rig.prepare (rate, block);
    rig.setMapped (Node::CutoffSlot, 5000.0f);   // the state before, which a refusal keeps
    const auto sessionId = rig.processor.getSessionInfo()->mSessionTree[ZELSessionInfoDefines::SessionID].toString();
    auto saved = ZELProcessorStateChunk::createStateXml (rig.processor);
    saved->getChildByName ("SessionInfo")->setAttribute ("SESSION_ID", "the saved session");
    const auto chunk = c.make (*saved);

    orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, rate, 0.25f), block, (int) rate * 30);
    ASSERT_TRUE (audio.waitFor ((int) rate / 10));

    rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended() && rig.processor.getFade().isOpen(); }, 10000))
        << "the fade did not end";
    const int settled = audio.getPosition();
    ASSERT_TRUE (audio.waitFor ((int) rate / 5));
    audio.stop();

    const auto& output = audio.getOutput();
    const int end = audio.getPosition();
    EXPECT_TRUE (orveltest::allFinite (output, 0, end));
    EXPECT_GT (orveltest::rms (output, 0, settled, end), 0.01);
    EXPECT_GT (orveltest::rms (output, 1, settled, end), 0.01);
    EXPECT_TRUE (logged (c.logged)) << "no line with \"" << c.logged << "\"";

    const auto* record = rig.processor.getPresetManagerInterface()->getCurrentPresetInfo();
    EXPECT_EQ (record->mIsLoaded, c.applied);

    // What a tool reads to tell whether its state is in force.
    EXPECT_EQ (rig.processor.getLastRestoreRefusal().isEmpty(), c.applied) << rig.processor.getLastRestoreRefusal();

    // A refused state changes nothing, not even the session.
    EXPECT_EQ (rig.processor.getSessionInfo()->mSessionTree[ZELSessionInfoDefines::SessionID].toString(),
               c.applied ? juce::String ("the saved session") : sessionId);

    if (! c.applied)
    {
        EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 5000.0f, 1.0f);
    }

    c.check (rig);
}

const char* const junkHeader = "VC2!\xff\xff\x00\x00";

// The first mode number past the table, and what its refusal logs.
const std::string pastTheTableRefusal = "Saved filter mode \"" + std::to_string (ZELFilterModes::numModes)
                                      + "\" is not one of the modes; the default mode 18 (Morph 24) is used.";

INSTANTIATE_TEST_SUITE_P (Cases, BadSavedStates, ::testing::Values (
    BadStateCase { "empty", [] (juce::XmlElement&) { return juce::MemoryBlock(); }, "holds 0 bytes", false },
    BadStateCase { "random bytes", [] (juce::XmlElement&) { return randomBytes (4096, 7); }, "state header", false },
    BadStateCase { "random bytes after the header", [] (juce::XmlElement&) { return randomBytes (4096, 8, junkHeader); },
                   "not a readable document", false },
    BadStateCase { "truncated", [] (juce::XmlElement& saved)
                   {
                       auto chunk = chunkOfXml (saved);
                       chunk.setSize (chunk.getSize() * 3 / 5);
                       return chunk;
                   }, "not a readable document", false },
    BadStateCase { "zero length", [] (juce::XmlElement& saved)
                   {
                       auto chunk = chunkOfXml (saved);
                       const juce::uint32 zero = 0;
                       chunk.copyFrom (&zero, 4, 4);
                       return chunk;
                   }, "text is empty", false },
    BadStateCase { "nested too deep", [] (juce::XmlElement&)
                   {
                       return chunkOfText ("<OrvelFilter>" + juce::String::repeatedString ("<a>", 100000) + "</OrvelFilter>");
                   }, "not a readable document", false },
    BadStateCase { "wrong root", [] (juce::XmlElement& saved)
                   {
                       saved.setTagName ("SomeOtherPlugin");
                       return chunkOfXml (saved);
                   }, "<SomeOtherPlugin>, not <OrvelFilter>", false },
    BadStateCase { "no App_State", [] (juce::XmlElement& saved)
                   {
                       saved.removeChildElement (saved.getChildByName ("App_State"), true);
                       return chunkOfXml (saved);
                   }, "has no App_State", false },
    BadStateCase { "newer version", [] (juce::XmlElement& saved)
                   {
                       saved.getChildByName ("Meta")->setAttribute ("VERSION", "2.0.0");
                       return chunkOfXml (saved);
                   }, "Update required", false, [] (ProcessorRig& rig)
                   {
                       const auto issues = rig.processor.getActionableIssueManager()->getIssuesOfKind<ZELIssues::Notification>();
                       ASSERT_EQ (issues.size(), 1u);
                       EXPECT_EQ (issues.front()->getSubMessageToUser(), "This preset requires Orvel Filter v2 or later to load.");
                   } },
    BadStateCase { "no Connections", [] (juce::XmlElement& saved)
                   {
                       saved.getChildByName ("App_State")->removeChildElement (section (saved, "Connections"), true);
                       return chunkOfXml (saved);
                   }, "Connections is missing", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_TRUE (rig.processor.getGraphManager()->connectionExists (1, 0, 3, 0));
                       EXPECT_TRUE (rig.processor.getGraphManager()->connectionExists (3, 1, 4, 1));
                   } },
    BadStateCase { "empty Connections", [] (juce::XmlElement& saved)
                   {
                       section (saved, "Connections")->deleteAllChildElements();
                       return chunkOfXml (saved);
                   }, "Saved connections unusable", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_TRUE (rig.processor.getGraphManager()->connectionExists (1, 1, 3, 1));
                       EXPECT_TRUE (rig.processor.getGraphManager()->connectionExists (3, 0, 4, 0));
                   } },
    BadStateCase { "no Node_Properties", [] (juce::XmlElement& saved)
                   {
                       saved.getChildByName ("App_State")->removeChildElement (section (saved, "Node_Properties"), true);
                       return chunkOfXml (saved);
                   }, "its defaults were set", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier], 18);
                   } },
    BadStateCase { "no Parameters", [] (juce::XmlElement& saved)
                   {
                       saved.getChildByName ("App_State")->removeChildElement (section (saved, "Parameters"), true);
                       return chunkOfXml (saved);
                   }, "Parameters is missing", true, [] (ProcessorRig& rig)
                   {
                       // No saved set at all: the parameters keep their values.
                       EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 5000.0f, 1.0f);
                   } },
    BadStateCase { "no Global_Properties", [] (juce::XmlElement& saved)
                   {
                       saved.getChildByName ("App_State")->removeChildElement (section (saved, "Global_Properties"), true);
                       return chunkOfXml (saved);
                   }, "Global_Properties is missing", true, [] (ProcessorRig& rig)
                   {
                       auto& settings = rig.processor.getProcessorSettings()->mSettingsTree;
                       EXPECT_EQ ((int) settings[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 0);
                       EXPECT_EQ ((int) settings[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 5);
                   } },
    BadStateCase { "unknown parameter ids", [] (juce::XmlElement& saved)
                   {
                       section (saved, "Parameters")->createNewChildElement ("ZELOrvelFilterNode_Main_Warp")->setAttribute ("mapped_value", 3);
                       section (saved, "Parameters")->createNewChildElement ("Cutoff")->setAttribute ("mapped_value", 100);
                       return chunkOfXml (saved);
                   }, "no such parameter): ZELOrvelFilterNode_Main_Warp, Cutoff", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 5000.0f, 1.0f);
                   } },
    BadStateCase { "out-of-range values", [] (juce::XmlElement& saved)
                   {
                       parameterEntry (saved, "Cutoff")->setAttribute ("mapped_value", "1e300");
                       parameterEntry (saved, "OutputGain")->setAttribute ("mapped_value", "1e300");
                       parameterEntry (saved, "InputGain")->setAttribute ("mapped_value", "nan");
                       parameterEntry (saved, "DryWet")->setAttribute ("mapped_value", "inf");
                       section (saved, "Global_Properties")->setAttribute ("OversamplingFactor", "99999999999");
                       section (saved, "Global_Properties")->setAttribute ("InternalBlockSize", "-7");
                       saved.getChildByName ("SessionInfo")->setAttribute ("GLOBAL_BPM_SCALAR", "nan");
                       return chunkOfXml (saved);
                   }, "out of range, clamped", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_FLOAT_EQ (rig.parameter (Node::CutoffSlot).getValue(), 1.0f);
                       EXPECT_EQ ((int) rig.processor.getProcessorSettings()->mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 2);
                       EXPECT_EQ (rig.processor.getSessionInfo()->getGlobalBPMScalar(), 1.0f);
                   } },
    BadStateCase { "values that are not finite", [] (juce::XmlElement& saved)
                   {
                       parameterEntry (saved, "Cutoff")->setAttribute ("mapped_value", "nan");
                       parameterEntry (saved, "DryWet")->setAttribute ("mapped_value", "inf");
                       return chunkOfXml (saved);
                   }, "not finite, left as they were: ZELOrvelFilterNode_Main_DryWet (\"inf\"), ZELOrvelFilterNode_Main_Cutoff (\"nan\")",
                   true, [] (ProcessorRig& rig)
                   {
                       EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 5000.0f, 1.0f);
                       EXPECT_EQ (rig.parameter (Node::DryWetSlot).getValue(), 1.0f);
                   } },
    BadStateCase { "FilterMode past the table", [] (juce::XmlElement& saved)
                   {
                       nodeEntry (saved)->setAttribute ("FilterMode", ZELFilterModes::numModes);
                       return chunkOfXml (saved);
                   }, pastTheTableRefusal.c_str(), true, [] (ProcessorRig& rig)
                   {
                       EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier], 18);
                       EXPECT_EQ (rig.node->getLiveProperties().filterMode.get(), 18);
                   } },
    BadStateCase { "FilterMode -1", [] (juce::XmlElement& saved)
                   {
                       nodeEntry (saved)->setAttribute ("FilterMode", -1);
                       return chunkOfXml (saved);
                   }, "Saved filter mode \"-1\" is not one of the modes; the default mode 18 (Morph 24) is used.", true, [] (ProcessorRig& rig)
                   {
                       EXPECT_EQ (rig.node->getLiveProperties().filterMode.get(), 18);
                   } }),
    [] (const auto& info)
    {
        auto name = juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_");
        return name.replaceCharacters (" -", "__").toStdString();
    });
} // namespace

namespace
{
// A whole state restored while audio plays goes through the fade: from the dry sine to a strongly
// filtered one, no sample moves further than the steeper of the two steady signals does plus
// what the 40 ms ramp adds. Applied at full level, the change would jump by about the amplitude.
TEST (StateRestoreWhileAudioRuns, MakesNoClickBeyondWhatTheFadeAllows)
{
    ProcessorRig other;
    other.node->selectFilterMode (1);   // LP 12
    other.node->applyModeChangeRequests();
    other.setMapped (Node::CutoffSlot, 200.0f);
    other.setMapped (Node::OutputGainSlot, 6.0f);
    juce::MemoryBlock filtered;
    other.processor.getStateInformation (filtered);

    ProcessorRig rig;
    rig.prepare (rate, block);
    rig.setMapped (Node::DryWetSlot, 0.0f);

    constexpr float peak = 0.5f;
    orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 440.0, rate, peak), block, (int) rate * 60);
    ASSERT_TRUE (audio.waitFor ((int) rate / 4));
    const int loadAt = audio.getPosition();

    rig.processor.setStateInformation (filtered.getData(), (int) filtered.getSize());

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended() && rig.processor.getFade().isOpen(); }, 10000));
    const int fadedIn = audio.getPosition();
    ASSERT_TRUE (audio.waitFor ((int) rate / 2));
    audio.stop();
    const auto& output = audio.getOutput();
    const int end = audio.getPosition();

    const double before = largestStep (output, loadAt - (int) rate / 10, loadAt);
    const double after = largestStep (output, end - (int) rate / 10, end);
    const double ramp = rig.processor.getFade().getRampLength();
    const double peakAfter = output.getMagnitude (end - (int) rate / 10, (int) rate / 10);

    EXPECT_NEAR (before, 2.0 * juce::MathConstants<double>::pi * 440.0 / rate * peak, 0.002);
    EXPECT_LT (peakAfter, 0.3);   // the filtered state is in force
    EXPECT_LE (largestStep (output, loadAt, end), 1.1 * juce::jmax (before, after) + juce::jmax ((double) peak, peakAfter) / ramp)
        << "restored between samples " << loadAt << " and " << fadedIn;
}
} // namespace

namespace
{
// Every input with which the state-loader fuzzer found a fault (bench/HISTORY.md) is kept in
// tests/processor/data/fuzz-findings and restored here into a playing instance: no crash, and
// the instance plays on with finite output once its fade has ended.
TEST (StateFuzzFindings, RestoreWithoutHarmWhileAudioRuns)
{
    const auto folder = juce::File (ORVEL_PROCESSOR_TEST_DATA_DIR).getChildFile ("fuzz-findings");
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.chunk");
    ASSERT_FALSE (files.isEmpty()) << folder.getFullPathName();

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock chunk;
        ASSERT_TRUE (file.loadFileAsData (chunk));

        ProcessorRig rig;
        rig.prepare (rate, block);
        orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, rate, 0.25f), block, (int) rate * 30);
        ASSERT_TRUE (audio.waitFor (block * 4));

        rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended() && rig.processor.getFade().isOpen(); }, 10000));
        ASSERT_TRUE (audio.waitFor (block * 8));
        audio.stop();
        EXPECT_TRUE (orveltest::allFinite (audio.getOutput(), 0, audio.getPosition()));
    }
}
} // namespace

namespace test_zel_processor_state_intake_connections
{
//==============================================================================
// Damaged connections in a saved state or preset: the product has one audio path, so a saved set
// that is not exactly that path is not used. Each case restores its state into a prepared
// instance and plays two different tones into the channels: the output is the intact state's
// output sample for sample (both channels carry their own signal), the state's other values
// apply, one line says the connections were not used, and a save gives the standard four.
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The state every case damages: values away from their defaults in each section. */
std::unique_ptr<juce::XmlElement> intactState()
{
    ProcessorRig source;
    source.setMapped (Node::CutoffSlot, 2000.0f);
    source.node->selectFilterMode (1);   // LP 12
    source.node->applyModeChangeRequests();
    source.setProperty (Info::OutputLimiterModePropertyIdentifier, 1);
    source.processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 3, nullptr);
    return ZELProcessorStateChunk::createStateXml (source.processor);
}

juce::XmlElement& connectionsOf (juce::XmlElement& state)
{
    return *state.getChildByName ("App_State")->getChildByName ("Connections");
}

/** The saved connection whose attribute has the value, e.g. ("DestinationChannel", "AudioIn1"). */
juce::XmlElement& savedConnection (juce::XmlElement& state, const char* attribute, const char* value)
{
    for (auto* child : connectionsOf (state).getChildIterator())
        if (child->getStringAttribute (attribute) == value)
            return *child;

    throw std::runtime_error (std::string ("no saved connection with ") + attribute + "=" + value);
}

/** The text with the lowest bit of one byte flipped. */
juce::String flipped (const juce::String& text, int index)
{
    auto bytes = text.toStdString();
    bytes[(size_t) index] = (char) (bytes[(size_t) index] ^ 1);
    return bytes;
}

void flipAttributeName (juce::XmlElement& connection, const char* name, int index)
{
    const auto value = connection.getStringAttribute (name);
    connection.removeAttribute (name);
    connection.setAttribute (flipped (name, index), value);
}

void flipAttributeValue (juce::XmlElement& connection, const char* name, int index)
{
    connection.setAttribute (name, flipped (connection.getStringAttribute (name), index));
}

void addConnection (juce::XmlElement& state, const char* sourceNode, const char* sourceChannel,
                    const char* destinationNode, const char* destinationChannel)
{
    auto* child = connectionsOf (state).createNewChildElement ("Connection");
    child->setAttribute ("SourceNode", sourceNode);
    child->setAttribute ("SourceChannel", sourceChannel);
    child->setAttribute ("DestinationNode", destinationNode);
    child->setAttribute ("DestinationChannel", destinationChannel);
}

void removeConnection (juce::XmlElement& state, const char* attribute, const char* value)
{
    connectionsOf (state).removeChildElement (&savedConnection (state, attribute, value), true);
}

/** Two tones of different pitch and level, so that a channel fed the other's input is heard. */
juce::AudioBuffer<float> twoTones()
{
    auto input = orveltest::sine (2, (int) sampleRate / 2, 300.0, sampleRate, 0.3f);
    const auto right = orveltest::sine (1, input.getNumSamples(), 700.0, sampleRate, 0.15f);
    input.copyFrom (1, 0, right, 0, 0, input.getNumSamples());
    return input;
}

/** What a prepared instance plays after the load. */
juce::AudioBuffer<float> playAfter (ProcessorRig& rig, const std::function<void()>& load)
{
    rig.prepare (sampleRate, blockSize);
    load();
    return rig.run (twoTones(), blockSize);
}

juce::AudioBuffer<float> playAfterRestoring (ProcessorRig& rig, const juce::XmlElement& state)
{
    const auto chunk = chunkOfXml (state);
    return playAfter (rig, [&] { rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

/** The lines this instance logged about saved connections. */
juce::StringArray connectionLines (ProcessorRig& rig)
{
    juce::StringArray lines;

    for (const auto& line : orveltest::readLogLines())
        if (line.instanceId == rig.processor.getLogger()->getInstanceId() && line.text.contains ("onnection"))
            lines.add (line.level + line.text);

    return lines;
}

/** The Connections section of what the instance saves now. */
std::unique_ptr<juce::XmlElement> savedConnections (ProcessorRig& rig)
{
    juce::MemoryBlock data;
    rig.processor.getStateInformation (data);
    auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    return xml != nullptr ? std::make_unique<juce::XmlElement> (connectionsOf (*xml)) : nullptr;
}

/** Both channels carry signal, the other values of the state are in force, one line says the
    saved connections were not used, and a save holds the standard connections. */
void expectTheStandardPathAndTheStatesValues (ProcessorRig& rig, const juce::AudioBuffer<float>& output,
                                              const juce::AudioBuffer<float>& intactOutput, const char* logged)
{
    const int half = output.getNumSamples() / 2;
    EXPECT_GT (orveltest::rms (output, 0, half), 0.05) << "left channel silent";
    EXPECT_GT (orveltest::rms (output, 1, half), 0.05) << "right channel silent";
    EXPECT_LE (largestDifference (output, intactOutput), 1.0e-6f) << "not the intact state's sound";

    EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 2000.0f, 1.0f);
    EXPECT_EQ (rig.node->getLiveProperties().filterMode.get(), 1);
    EXPECT_EQ (rig.node->getLiveProperties().outputLimiterMode.get(), 1);
    EXPECT_EQ ((int) rig.processor.getProcessorSettings()->mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 3);

    const auto lines = connectionLines (rig);
    EXPECT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("WARN ") && lines[0].contains ("Saved connections not used") && lines[0].contains (logged))
        << "no line with \"" << logged << "\" among:\n" << lines.joinIntoString ("\n");

    OrvelFilterAudioProcessor fresh;
    const auto standard = ZELProcessorStateChunk::createStateXml (fresh);
    const auto saved = savedConnections (rig);
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->isEquivalentTo (&connectionsOf (*standard), false)) << saved->toString();
}

struct DamagedConnectionsCase
{
    const char* name;
    std::function<void (juce::XmlElement& state)> damage;
    const char* logged;   // a fragment of the line that says the connections were not used

    friend void PrintTo (const DamagedConnectionsCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedConnections : public ::testing::TestWithParam<DamagedConnectionsCase> {};

TEST_P (DamagedConnections, AreNotUsedAndTheStandardPathPlaysBothChannels)
{
    const orveltest::ScopedVarnockRoot root;
    const auto state = intactState();

    ProcessorRig intact;
    const auto intactOutput = playAfterRestoring (intact, *state);

    auto damaged = std::make_unique<juce::XmlElement> (*state);
    GetParam().damage (*damaged);
    ProcessorRig rig;
    const auto output = playAfterRestoring (rig, *damaged);

    expectTheStandardPathAndTheStatesValues (rig, output, intactOutput, GetParam().logged);
    EXPECT_TRUE (rig.processor.getLastRestoreRefusal().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Cases, DamagedConnections, ::testing::Values (
    DamagedConnectionsCase { "SourceNode_attribute", [] (juce::XmlElement& s)
                             { flipAttributeName (savedConnection (s, "DestinationChannel", "AudioIn1"), "SourceNode", 6); },
                             "unknown attribute \"SourceOode\"" },
    DamagedConnectionsCase { "SourceChannel_attribute", [] (juce::XmlElement& s)
                             { flipAttributeName (savedConnection (s, "DestinationChannel", "AudioIn1"), "SourceChannel", 6); },
                             "unknown attribute \"SourceBhannel\"" },
    DamagedConnectionsCase { "DestinationNode_attribute", [] (juce::XmlElement& s)
                             { flipAttributeName (savedConnection (s, "SourceChannel", "AudioOut1"), "DestinationNode", 11); },
                             "unknown attribute \"DestinationOode\"" },
    DamagedConnectionsCase { "DestinationChannel_attribute", [] (juce::XmlElement& s)
                             { flipAttributeName (savedConnection (s, "SourceChannel", "AudioOut1"), "DestinationChannel", 11); },
                             "unknown attribute \"DestinationBhannel\"" },
    DamagedConnectionsCase { "input_node_name", [] (juce::XmlElement& s)
                             { flipAttributeValue (savedConnection (s, "DestinationChannel", "AudioIn1"), "SourceNode", 5); },
                             "unknown node \"AudioHnputNode\"" },
    DamagedConnectionsCase { "filter_node_name", [] (juce::XmlElement& s)
                             { flipAttributeValue (savedConnection (s, "SourceChannel", "AudioOut1"), "SourceNode", 22); },
                             "unknown node \"ZELOrvelFilterNode_Maio\"" },
    DamagedConnectionsCase { "channel_name_AudioIn1", [] (juce::XmlElement& s)
                             { flipAttributeValue (savedConnection (s, "DestinationChannel", "AudioIn1"), "DestinationChannel", 5); },
                             "unknown channel \"AudioHn1\"" },
    DamagedConnectionsCase { "channel_name_AudioOut0", [] (juce::XmlElement& s)
                             { flipAttributeValue (savedConnection (s, "SourceChannel", "AudioOut0"), "SourceChannel", 5); },
                             "unknown channel \"AudioNut0\"" },
    DamagedConnectionsCase { "element_name", [] (juce::XmlElement& s)
                             { savedConnection (s, "DestinationChannel", "AudioIn1").setTagName (flipped ("Connection", 9)); },
                             "unknown element <Connectioo>" },
    DamagedConnectionsCase { "missing_input_0", [] (juce::XmlElement& s) { removeConnection (s, "DestinationChannel", "AudioIn0"); },
                             "missing connection AudioInputNode 0 -> ZELOrvelFilterNode_Main AudioIn0" },
    DamagedConnectionsCase { "missing_input_1", [] (juce::XmlElement& s) { removeConnection (s, "DestinationChannel", "AudioIn1"); },
                             "missing connection AudioInputNode 1 -> ZELOrvelFilterNode_Main AudioIn1" },
    DamagedConnectionsCase { "missing_output_0", [] (juce::XmlElement& s) { removeConnection (s, "SourceChannel", "AudioOut0"); },
                             "missing connection ZELOrvelFilterNode_Main AudioOut0 -> AudioOutputNode 0" },
    DamagedConnectionsCase { "missing_output_1", [] (juce::XmlElement& s) { removeConnection (s, "SourceChannel", "AudioOut1"); },
                             "missing connection ZELOrvelFilterNode_Main AudioOut1 -> AudioOutputNode 1" },
    DamagedConnectionsCase { "extra_connection", [] (juce::XmlElement& s)
                             { addConnection (s, "AudioInputNode", "1", "AudioOutputNode", "1"); },
                             "not a standard connection: AudioInputNode 1 -> AudioOutputNode 1" },
    DamagedConnectionsCase { "duplicate", [] (juce::XmlElement& s)
                             { connectionsOf (s).addChildElement (new juce::XmlElement (savedConnection (s, "DestinationChannel", "AudioIn1"))); },
                             "duplicate connection AudioInputNode 1 -> ZELOrvelFilterNode_Main AudioIn1" },
    DamagedConnectionsCase { "unknown_channel_index", [] (juce::XmlElement& s)
                             { savedConnection (s, "DestinationChannel", "AudioIn1").setAttribute ("SourceChannel", "2"); },
                             "not a standard connection: AudioInputNode 2 -> ZELOrvelFilterNode_Main AudioIn1" },
    DamagedConnectionsCase { "midi_connection", [] (juce::XmlElement& s)
                             { addConnection (s, "MidiInputNode", "4096", "ZELOrvelFilterNode_Main", "MidiChannelIndex"); },
                             "not a standard connection: MidiInputNode 4096 -> ZELOrvelFilterNode_Main MidiChannelIndex" }),
    [] (const auto& info) { return std::string (info.param.name); });

// The same damage in a preset file from disk goes the same way.
TEST (DamagedConnectionsInAPresetFile, AreNotUsedAndTheStandardPathPlaysBothChannels)
{
    const orveltest::ScopedVarnockRoot root;
    const auto state = intactState();
    const auto folder = ZELFolderManager::getPresetsFolder().getChildFile ("Their Pack");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    const auto load = [&folder] (ProcessorRig& rig, const juce::XmlElement& preset, const char* name)
    {
        const auto file = folder.getChildFile (juce::String (name) + ".xml");
        EXPECT_TRUE (preset.writeTo (file));
        return playAfter (rig, [&]
        { rig.processor.getPresetManagerInterface()->getPresetActions()->loadDiskBasedPresetFile (file, "Their Pack"); });
    };

    ProcessorRig intact;
    const auto intactOutput = load (intact, *state, "Intact");

    auto damaged = std::make_unique<juce::XmlElement> (*state);
    flipAttributeValue (savedConnection (*damaged, "DestinationChannel", "AudioIn1"), "DestinationChannel", 5);
    ProcessorRig rig;
    const auto output = load (rig, *damaged, "Damaged");

    EXPECT_EQ (rig.processor.getPresetManagerInterface()->getCurrentPresetInfo()->mPresetName, "Damaged");
    EXPECT_TRUE (connectionLines (intact).isEmpty()) << connectionLines (intact).joinIntoString ("\n");
    expectTheStandardPathAndTheStatesValues (rig, output, intactOutput, "unknown channel \"AudioHn1\"");
}

// A state whose connections are the standard path, in any order, restores without a line.
TEST (IntactConnections, RestoreWithoutALineInAnyOrder)
{
    const orveltest::ScopedVarnockRoot root;
    const auto state = intactState();

    ProcessorRig intact;
    const auto intactOutput = playAfterRestoring (intact, *state);

    auto reordered = std::make_unique<juce::XmlElement> (*state);
    auto& connections = connectionsOf (*reordered);
    auto* first = connections.getChildElement (0);
    connections.removeChildElement (first, false);
    connections.addChildElement (first);
    ProcessorRig rig;
    const auto output = playAfterRestoring (rig, *reordered);

    EXPECT_TRUE (connectionLines (intact).isEmpty()) << connectionLines (intact).joinIntoString ("\n");
    EXPECT_TRUE (connectionLines (rig).isEmpty()) << connectionLines (rig).joinIntoString ("\n");
    EXPECT_EQ (largestDifference (output, intactOutput), 0.0f);
    EXPECT_GT (orveltest::rms (intactOutput, 0, intactOutput.getNumSamples() / 2), 0.05);
    EXPECT_GT (orveltest::rms (intactOutput, 1, intactOutput.getNumSamples() / 2), 0.05);
}
} // namespace test_zel_processor_state_intake_connections
