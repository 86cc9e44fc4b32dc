// The plug-in state the host saves: its layout, a full round trip and chunks that are refused.
#include "constants/ZELSessionInfoDefines.h"
#include "core/ZELPresetManagerInterface.h"
#include "processor/ZELProcessorStateChunk.h"
#include "services/ZELAnalyticsManager.h"
#include "tests/support/TestEnvironment.h"
#include "tests/processor/ProcessorTestRig.h"

namespace
{
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;

juce::MemoryBlock save (OrvelFilterAudioProcessor& processor)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    return data;
}

juce::StringArray childTags (const juce::XmlElement& element)
{
    juce::StringArray tags;

    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}

TEST (PluginState, ChunkLayout)
{
    OrvelFilterAudioProcessor processor;
    const auto data = save (processor);
    const auto* bytes = static_cast<const char*> (data.getData());

    ASSERT_GT (data.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), data.getSize() - 9);
    EXPECT_EQ (bytes[data.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), data.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OrvelFilter");
    EXPECT_EQ (childTags (*xml), (juce::StringArray { "Meta", "App_State", "SessionInfo", "session_preset_meta" }));
    EXPECT_EQ (childTags (*xml->getChildByName ("App_State")),
               (juce::StringArray { "Parameters", "Node_Properties", "Connections", "Processor_Group_States",
                                    "Processor_Group_Bank_States", "Global_Properties" }));

    auto* meta = xml->getChildByName ("Meta");
    EXPECT_EQ (meta->getAttributeName (0), "UUID");
    EXPECT_EQ (meta->getStringAttribute ("UUID"), "NA");
    EXPECT_EQ (meta->getStringAttribute ("PRODUCT_ID"), "orvel-filter");
    EXPECT_EQ (meta->getStringAttribute ("VERSION"), "1.4.0");

    auto* presetMeta = xml->getChildByName ("session_preset_meta");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_path"), "");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_name"), "Default");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_pack"), "");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_uid"), "NA");

    auto* nodes = xml->getChildByName ("App_State")->getChildByName ("Node_Properties");
    ASSERT_EQ (nodes->getNumChildElements(), 1);
    EXPECT_EQ (nodes->getChildElement (0)->getTagName(), "ZELOrvelFilterNode_Main");
    EXPECT_EQ (nodes->getChildElement (0)->getIntAttribute ("FilterMode"), 18);
}

// The known state's document lives beside these tests, in tests/processor/data.
juce::File knownStateFile()
{
    return juce::File (ORVEL_PROCESSOR_TEST_DATA_DIR).getChildFile ("known-state.xml");
}

TEST (PluginState, ChunkOfAKnownStateByteForByte)
{
    ProcessorRig rig;
    rig.processor.getSessionInfo()->mSessionTree.setProperty (ZELSessionInfoDefines::SessionID,
                                                              "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", nullptr);
    rig.processor.getSessionInfo()->mSessionTree.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff", true, nullptr);
    auto* record = rig.processor.getPresetManagerInterface()->getCurrentPresetInfo();
    record->mPresetFile = juce::File ("/presets/Factory/Warm Sweep.xml");
    record->mPresetName = "Warm Sweep";
    record->mPresetPack = "Factory";
    record->mPresetUid = "u-42";
    rig.setMapped (ZELOrvelFilterNode::CutoffSlot, 500.0f);
    rig.setProperty (Info::OutputLimiterModePropertyIdentifier, 1);
    rig.processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 2, nullptr);

    const auto data = save (rig.processor);
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());

    // ORVEL_REGENERATE_GOLDEN=1 rewrites the document after a deliberate change of the layout.
    if (const char* regenerate = std::getenv ("ORVEL_REGENERATE_GOLDEN"); regenerate != nullptr && std::string (regenerate) == "1")
        knownStateFile().replaceWithText (juce::String::fromUTF8 ((const char*) bytes + 8, (int) data.getSize() - 9) + "\n",
                                           false, false, "\n");

    const auto expected = knownStateFile().loadFileAsString().trimCharactersAtEnd ("\r\n");
    const auto expectedLength = expected.getNumBytesAsUTF8();
    ASSERT_GT (expectedLength, 1000u) << knownStateFile().getFullPathName();

    ASSERT_EQ (data.getSize(), 8 + expectedLength + 1);
    EXPECT_EQ (std::vector<juce::uint8> (bytes, bytes + 4), (std::vector<juce::uint8> { 'V', 'C', '2', '!' }));
    EXPECT_EQ (std::vector<juce::uint8> (bytes + 4, bytes + 8),
               (std::vector<juce::uint8> { (juce::uint8) (expectedLength & 0xff), (juce::uint8) ((expectedLength >> 8) & 0xff),
                                           (juce::uint8) ((expectedLength >> 16) & 0xff), (juce::uint8) (expectedLength >> 24) }));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 8, (int) expectedLength), expected);
    EXPECT_EQ (bytes[data.getSize() - 1], 0);
}

TEST (PluginState, SavingAndRestoringBringsEverythingBack)
{
    ProcessorRig source;
    source.setMapped (ZELOrvelFilterNode::CutoffSlot, 1234.0f);
    source.setMapped (ZELOrvelFilterNode::DryWetSlot, 0.25f);
    source.node->selectFilterMode (55);   // a phaser: bipolar resonance and morph
    source.node->applyModeChangeRequests();
    source.setMapped (ZELOrvelFilterNode::MorphSlot, -0.5f);
    source.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    source.setProperty (Info::LowBandBypassPropertyIdentifier, false);
    source.processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1, nullptr);
    source.processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 3, nullptr);
    source.processor.getSessionInfo()->mSessionTree.setProperty (ZELSessionInfoDefines::GlobalBPMScalar, 2.0, nullptr);

    const auto data = save (source.processor);

    ProcessorRig target;
    target.processor.getGraphManager()->findAndRemoveConnection (3, 0, 4, 0, false);
    target.processor.setStateInformation (data.getData(), (int) data.getSize());

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (target.parameter (i).getValue(), source.parameter (i).getValue()) << "parameter " << i;

    EXPECT_EQ (target.parameter (ZELOrvelFilterNode::MorphSlot).getCurrentMappingIndex(), 1);
    EXPECT_FLOAT_EQ (target.parameter (ZELOrvelFilterNode::MorphSlot).getMappedValue(), -0.5f);
    EXPECT_NEAR (target.parameter (ZELOrvelFilterNode::CutoffSlot).getMappedValue(), 1234.0f, 0.5f);
    // (The connections' restore also writes each node's bypass state.)
    const auto& saved = source.node->getPropertyTree();
    const auto& restored = target.node->getPropertyTree();

    for (int i = 0; i < saved.getNumProperties(); ++i)
        EXPECT_EQ (restored[saved.getPropertyName (i)], saved[saved.getPropertyName (i)]) << saved.getPropertyName (i).toString();

    EXPECT_EQ (target.node->getLiveProperties().filterMode.get(), 55);
    EXPECT_EQ (target.node->getLiveProperties().outputLimiterMode.get(), 2);
    EXPECT_FALSE (target.node->getLiveProperties().lowBandBypass.get());

    auto& settings = *target.processor.getProcessorSettings();
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 1);
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 3);
    EXPECT_TRUE (settings.mOversamplingChanged.load());
    EXPECT_TRUE (settings.mBlockSizeChanged.load());

    EXPECT_EQ (target.processor.getSessionInfo()->getGlobalBPMScalar(), 2.0f);
    EXPECT_EQ (target.processor.getSessionInfo()->mSessionTree[ZELSessionInfoDefines::SessionID],
               source.processor.getSessionInfo()->mSessionTree[ZELSessionInfoDefines::SessionID]);
    EXPECT_EQ (target.processor.getGraphManager()->getConnections(), source.processor.getGraphManager()->getConnections());

    // The restore faded out (no audio had run, so it did not wait) and is fading back in.
    EXPECT_FALSE (target.processor.isSuspended());
    EXPECT_TRUE (target.processor.getFade().isMuted());
}

TEST (PluginState, ANodeSectionThatIsMissingResetsTheNode)
{
    ProcessorRig rig;
    rig.setProperty (Info::OutputLimiterModePropertyIdentifier, 1);
    rig.node->selectFilterMode (3);

    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    auto* appState = xml->getChildByName ("App_State");
    appState->removeChildElement (appState->getChildByName ("Node_Properties"), true);
    ZELProcessorStateChunk::applyStateXml (rig.processor, *xml);

    EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier], 18);
    EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::OutputLimiterModePropertyIdentifier], 0);
    EXPECT_EQ (rig.node->getLiveProperties().outputLimiterMode.get(), 0);
}

TEST (PluginState, OversamplingBeyondTwoStagesIsHeldToTwo)
{
    ProcessorRig rig;
    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    xml->getChildByName ("App_State")->getChildByName ("Global_Properties")->setAttribute ("OversamplingFactor", 7);
    ZELProcessorStateChunk::applyStateXml (rig.processor, *xml);
    EXPECT_EQ ((int) rig.processor.getProcessorSettings()->mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 2);
}

struct PresetRecordCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;   // "@FILE" is a file that exists
    const char* expectedName;
    const char* expectedPack;
    const char* expectedUid;
    const char* expectedPath;   // "@FILE" as above
    friend void PrintTo (const PresetRecordCase& c, std::ostream* os) { *os << c.name; }
};

class PresetRecordOnRestore : public ::testing::TestWithParam<PresetRecordCase> {};

TEST_P (PresetRecordOnRestore, TakesTheSavedRecordWithItsDefaults)
{
    const auto& c = GetParam();
    const orveltest::ScopedVarnockRoot root;
    const auto existing = root.getFolder().getChildFile ("My Bass.xml");
    existing.replaceWithText ("<x/>");

    ProcessorRig rig;
    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    auto* presetMeta = xml->getChildByName ("session_preset_meta");
    presetMeta->removeAllAttributes();

    for (const auto& [key, value] : c.attributes)
        presetMeta->setAttribute (key, juce::String (value).replace ("@FILE", existing.getFullPathName()));

    ZELProcessorStateChunk::applyStateXml (rig.processor, *xml);

    const auto* record = rig.processor.getPresetManagerInterface()->getCurrentPresetInfo();
    EXPECT_EQ (record->mPresetName, c.expectedName);
    EXPECT_EQ (record->mPresetPack, c.expectedPack);
    EXPECT_EQ (record->mPresetUid, c.expectedUid);
    EXPECT_EQ (record->mPresetFile.getFullPathName(), juce::String (c.expectedPath).replace ("@FILE", existing.getFullPathName()));

    // Saved again, the record is what the state carries.
    const auto saved = ZELProcessorStateChunk::createStateXml (rig.processor);
    EXPECT_EQ (saved->getChildByName ("Meta")->getStringAttribute ("UUID"), c.expectedUid);
    EXPECT_EQ (saved->getChildByName ("session_preset_meta")->getStringAttribute ("preset_file_name"), c.expectedName);
}

INSTANTIATE_TEST_SUITE_P (Cases, PresetRecordOnRestore, ::testing::Values (
    PresetRecordCase { "no attributes", {}, "Default", "User", "NA", "" },
    PresetRecordCase { "all attributes", { { "preset_file_path", "@FILE" }, { "preset_file_name", "Lead" },
                                           { "preset_file_pack", "Factory" }, { "preset_file_uid", "u-1" } },
                       "Lead", "Factory", "u-1", "@FILE" },
    PresetRecordCase { "empty name, existing file", { { "preset_file_path", "@FILE" }, { "preset_file_name", "" } },
                       "My Bass", "User", "NA", "@FILE" },
    PresetRecordCase { "empty name, missing file", { { "preset_file_path", "/nowhere/Gone.xml" }, { "preset_file_name", "" } },
                       "", "User", "NA", "/nowhere/Gone.xml" },
    PresetRecordCase { "relative path", { { "preset_file_path", "../x.xml" } }, "Default", "User", "NA", "" }));

struct RefusedChunk
{
    const char* name;
    std::vector<char> bytes;
    const char* reason; // what the processor then reports of its last restore
    friend void PrintTo (const RefusedChunk& c, std::ostream* os) { *os << c.name; }
};

class RefusedChunks : public ::testing::TestWithParam<RefusedChunk> {};

TEST_P (RefusedChunks, ChangeNothingAndAreReportedUntilARestoreApplies)
{
    ProcessorRig rig;
    rig.setMapped (ZELOrvelFilterNode::CutoffSlot, 500.0f);
    const auto before = save (rig.processor);

    const auto& bytes = GetParam().bytes;
    rig.processor.setStateInformation (bytes.data(), (int) bytes.size());

    EXPECT_EQ (save (rig.processor).getSize(), before.getSize());
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::CutoffSlot).getMappedValue(), 500.0f, 0.5f);
    EXPECT_TRUE (rig.processor.getFade().isOpen());
    EXPECT_TRUE (rig.processor.getLastRestoreRefusal().contains (GetParam().reason)) << rig.processor.getLastRestoreRefusal();

    // The instance's own state, equal to the one it holds, is taken.
    rig.processor.setStateInformation (before.getData(), (int) before.getSize());
    EXPECT_EQ (rig.processor.getLastRestoreRefusal(), "");
}

std::vector<char> chunkOf (const char* magic, const std::string& text)
{
    std::vector<char> bytes (magic, magic + 4);
    const auto length = (juce::uint32) text.size();
    for (int i = 0; i < 4; ++i)
        bytes.push_back ((char) ((length >> (8 * i)) & 0xff));
    bytes.insert (bytes.end(), text.begin(), text.end());
    bytes.push_back (0);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P (Cases, RefusedChunks, ::testing::Values (
    RefusedChunk { "eight bytes", { 'V', 'C', '2', '!', 0, 0, 0, 0 }, "too few for a state" },
    RefusedChunk { "other magic", chunkOf ("VC3!", "<OrvelFilter/>"), "does not start with the state header" },
    RefusedChunk { "not XML", chunkOf ("VC2!", "this is not xml"), "not a readable document" },
    RefusedChunk { "another plug-in's document", chunkOf ("VC2!", "<SomeOtherPlugin/>"), "<SomeOtherPlugin>, not <OrvelFilter>" }));
} // namespace

namespace
{
// A state saved by a layout that had no MorphFollow parameter and no OutputLimiterMode property
// yet: both take their defaults in the newer layout, whatever they were before; the rest restores.
TEST (PluginState, AStateOfAnOlderLayoutGivesWhatItLacksItsDefault)
{
    ProcessorRig source;
    source.setMapped (ZELOrvelFilterNode::CutoffSlot, 700.0f);
    source.setMapped (ZELOrvelFilterNode::InputGainSlot, 4.0f);
    source.setMapped (ZELOrvelFilterNode::MorphFollowSlot, 0.5f);
    source.setProperty (Info::OutputLimiterModePropertyIdentifier, 1);
    source.setProperty (Info::MonoLowBandActivePropertyIdentifier, true);

    auto older = ZELProcessorStateChunk::createStateXml (source.processor);
    auto* parameters = older->getChildByName ("App_State")->getChildByName ("Parameters");
    parameters->removeChildElement (parameters->getChildByName ("ZELOrvelFilterNode_Main_MorphFollow"), true);
    auto* nodeProperties = older->getChildByName ("App_State")->getChildByName ("Node_Properties")->getChildElement (0);
    nodeProperties->removeAttribute ("OutputLimiterMode");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*older, chunk);

    ProcessorRig target;
    target.setMapped (ZELOrvelFilterNode::MorphFollowSlot, -0.25f);
    target.setMapped (ZELOrvelFilterNode::DryWetSlot, 0.3f);
    target.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    target.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    auto& morphFollow = target.parameter (ZELOrvelFilterNode::MorphFollowSlot);
    EXPECT_FLOAT_EQ (morphFollow.getValue(), morphFollow.getDefaultValue());
    EXPECT_EQ (target.node->getPropertyTree()[Info::OutputLimiterModePropertyIdentifier], juce::var (0));
    EXPECT_EQ (target.node->getLiveProperties().outputLimiterMode.get(), 0);

    for (int i = 0; i < 11; ++i)
        if (i != ZELOrvelFilterNode::MorphFollowSlot)
        {
            EXPECT_EQ (target.parameter (i).getValue(), source.parameter (i).getValue()) << "parameter " << i;
        }

    EXPECT_TRUE (target.node->getLiveProperties().monoLowBandActive.get());

    // Saved again, the state has the newer layout's whole set.
    const auto resaved = ZELProcessorStateChunk::createStateXml (target.processor);
    EXPECT_EQ (resaved->getChildByName ("App_State")->getChildByName ("Parameters")->getNumChildElements(), 11);
    EXPECT_TRUE (resaved->getChildByName ("App_State")->getChildByName ("Node_Properties")->getChildElement (0)
                     ->hasAttribute ("OutputLimiterMode"));
}

// A session tempo scalar the audio thread could not use is replaced by 1.0.
TEST (PluginState, AnUnusableTempoScalarBecomesOne)
{
    for (const char* scalar : { "nan", "-2", "0", "1e300", "inf", "fast" })
    {
        ProcessorRig rig;
        auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
        xml->getChildByName ("SessionInfo")->setAttribute ("GLOBAL_BPM_SCALAR", scalar);
        ZELProcessorStateChunk::applyStateXml (rig.processor, *xml);
        EXPECT_EQ (rig.processor.getSessionInfo()->getGlobalBPMScalar(), 1.0f) << scalar;
    }

    ProcessorRig rig;
    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    xml->getChildByName ("SessionInfo")->setAttribute ("GLOBAL_BPM_SCALAR", "0.25");
    ZELProcessorStateChunk::applyStateXml (rig.processor, *xml);
    EXPECT_EQ (rig.processor.getSessionInfo()->getGlobalBPMScalar(), 0.25f);
}
} // namespace

namespace
{
//==============================================================================
// What a save gives follows from the host's calls and nothing else. The analytics' timer hands
// the activity the audio reported to the session funnel on the message thread a moment later,
// and the funnel's start clears the new-session mark the state carries: that timer may run
// between any two of the host's calls, or not at all before the next one. Here it is the
// explicit step "analytics tick" (the tests' message thread runs no timer of its own). And a
// state comes back from a restore and a save as it was, also one that no restore made.
enum class HostCall
{
    audibleBlocks,
    save,
    restoreFreshState, // a state saved by an instance that never played: a new session
    restoreDamagedState, // refused
    analyticsTick
};

struct HostCallCase
{
    const char* name;
    std::vector<HostCall> calls;
    bool lastSaveGivesTheRestoredState; // else the first save's state
    friend void PrintTo (const HostCallCase& c, std::ostream* os) { *os << c.name; }
};

enum class Ticks
{
    asListed,
    never,
    afterEveryCall
};

bool marksANewSession (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    const auto* session = xml != nullptr ? xml->getChildByName ("SessionInfo") : nullptr;
    return session != nullptr && session->getBoolAttribute (ZELSessionInfoDefines::IsNewSession.toString());
}

/** Where two saved states part, as their text around the first difference. */
juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // The text after the chunk's header, whose length holds zero bytes.
    const auto textOf = [] (const juce::MemoryBlock& m)
    { return juce::String::fromUTF8 (static_cast<const char*> (m.getData()) + 8, juce::jmax (0, (int) m.getSize() - 8)); };
    const auto textA = textOf (a), textB = textOf (b);
    int at = 0;

    while (at < textA.length() && at < textB.length() && textA[at] == textB[at])
        ++at;

    return "\n  " + textA.substring (at - 60, at + 60) + "\n  " + textB.substring (at - 60, at + 60);
}

/** Makes the calls on a prepared instance and returns what each save gave. */
std::vector<juce::MemoryBlock> savesAfter (const std::vector<HostCall>& calls, const juce::MemoryBlock& freshState, Ticks ticks)
{
    ProcessorRig rig;
    // One session id for every run, so that their saves compare byte for byte.
    rig.processor.getSessionInfo()->mSessionTree.setProperty (ZELSessionInfoDefines::SessionID, "5e55101d", nullptr);
    rig.prepare (48000.0, 256);

    auto* analytics = dynamic_cast<ZELAnalyticsManager*> (rig.processor.getAnalyticsManagerInterface());
    EXPECT_NE (analytics, nullptr);
    const char damaged[] = "VC2!\x0f\0\0\0this is no state";
    std::vector<juce::MemoryBlock> saves;

    for (const auto call : calls)
    {
        switch (call)
        {
            case HostCall::audibleBlocks:
            {
                const auto input = orveltest::sine (2, 8 * 256, 440.0, 48000.0, 0.5f);
                rig.run (input, 256);
                break;
            }
            case HostCall::save: saves.push_back (save (rig.processor)); break;
            case HostCall::restoreFreshState: rig.processor.setStateInformation (freshState.getData(), (int) freshState.getSize()); break;
            case HostCall::restoreDamagedState: rig.processor.setStateInformation (damaged, (int) sizeof (damaged)); break;
            case HostCall::analyticsTick:
                if (ticks == Ticks::asListed && analytics != nullptr)
                    analytics->processPendingActivity();
                break;
        }

        if (ticks == Ticks::afterEveryCall && analytics != nullptr)
            analytics->processPendingActivity();
    }

    return saves;
}

class StateAfterHostCalls : public ::testing::TestWithParam<HostCallCase> {};

TEST_P (StateAfterHostCalls, DependsOnTheCallsAloneAndARestoreHoldsUntilTheNextCall)
{
    const auto& c = GetParam();

    ProcessorRig never;
    const auto freshState = save (never.processor);
    ASSERT_TRUE (marksANewSession (freshState)) << "the restored state must be one the funnel's start would change";

    const auto saves = savesAfter (c.calls, freshState, Ticks::asListed);
    ASSERT_GE (saves.size(), 1u);
    const auto& expected = c.lastSaveGivesTheRestoredState ? freshState : saves.front();
    EXPECT_TRUE (saves.back() == expected) << (c.lastSaveGivesTheRestoredState ? "the restored state" : "the first save's state")
                                           << " moved:" << firstDifference (expected, saves.back());

    for (const auto ticks : { Ticks::never, Ticks::afterEveryCall })
    {
        const auto others = savesAfter (c.calls, freshState, ticks);
        ASSERT_EQ (others.size(), saves.size());

        for (size_t i = 0; i < saves.size(); ++i)
            EXPECT_TRUE (others[i] == saves[i]) << "save " << i << " depends on when the analytics' timer ran ("
                                                << (ticks == Ticks::never ? "never" : "after every call") << "):"
                                                << firstDifference (saves[i], others[i]);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, StateAfterHostCalls, ::testing::Values (
    HostCallCase { "a_save_the_timer_a_save", { HostCall::audibleBlocks, HostCall::save, HostCall::analyticsTick, HostCall::save }, false },
    HostCallCase { "a_refused_restore_and_audio_between_two_saves",
                   { HostCall::audibleBlocks, HostCall::save, HostCall::restoreDamagedState, HostCall::audibleBlocks,
                     HostCall::analyticsTick, HostCall::save }, false },
    HostCallCase { "a_restore_at_once_a_save", { HostCall::restoreFreshState, HostCall::save }, true },
    HostCallCase { "audio_a_restore_the_timer_a_save",
                   { HostCall::audibleBlocks, HostCall::restoreFreshState, HostCall::analyticsTick, HostCall::save }, true }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
