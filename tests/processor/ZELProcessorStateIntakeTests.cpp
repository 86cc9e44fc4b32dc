// Damaged and hostile saved states restored while audio runs: each is refused or clamped and
// logged, and the instance plays on with its previous or its default state, its fade ended.
#include "constants/ZELSessionInfoDefines.h"
#include "core/ZELPresetManagerInterface.h"
#include "dsp/filter/ZELFilterModes.h"
#include "processor/ZELProcessorStateChunk.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/support/AudioSteps.h"
#include "tests/processor/ProcessorLiveAudio.h"
#include "tests/support/LogFileReader.h"

#include <functional>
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
