// Sub-preset files from the user's folder loaded into the real, playing processor through its
// preset manager, the way the preset bar loads them.
#include "constants/ZELNodeDefines.h"
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELSubPresetActions.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/processor/ProcessorLiveAudio.h"
#include "tests/support/LogFileReader.h"

namespace
{
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

// Sample rate and block size for every rig in this file.
constexpr double rate = 48000.0;
constexpr int block = 256;
// Names the user folder files are saved in, and the text passed to loadSubPreset.
const juce::String group ("Orvel Filter");

ZELSubPresetActions& subPresetsOf (ProcessorRig& rig)
{
    // Reaches the sub-preset actions through the processor's preset manager interface, so the real
    // processor handles fading and suspension.
    return *rig.processor.getPresetManagerInterface()->getSubPresetActions();
}

void selectMode (ProcessorRig& rig, int mode)
{
    // Applies the mode request at once, so the property tree holds the new mode before the state
    // is saved.
    rig.node->selectFilterMode (mode);
    rig.node->applyModeChangeRequests();
}

/** Saves the node's state into the user's folder as the preset bar does. */
juce::File saveUserSubPreset (ProcessorRig& rig, const juce::String& name)
{
    // Node 3 is the node whose state is saved, matching the load function used by the tests.
    auto tree = subPresetsOf (rig).getStandardSubPreset (3, name);
    auto meta = tree.getChildWithName ("Meta");
    meta.setProperty ("PRODUCT_ID", "orvel-filter", nullptr);
    meta.setProperty ("VERSION", "1.4.0", nullptr);

    const auto file = ZELFolderManager::getUserSubPresetsFolder (group).getChildFile (name + ".xml");
    // A failed write is reported, but the test carries on.
    EXPECT_TRUE (tree.createXml()->writeTo (file));
    return file;
}

/** The level of a steady 1 kHz sine through the rig, not running live. */
double steadyLevel (ProcessorRig& rig)
{
    rig.prepare (rate, block);
    // One second of a stereo 1 kHz sine at 0.25 amplitude is run through the rig; rate * 4 / 5 is
    // 38400 samples at 48 kHz.
    const auto output = rig.run (orveltest::sine (2, (int) rate, 1000.0, rate, 0.25f), block);
    return orveltest::rms (output, 0, (int) rate * 4 / 5);
}

TEST (SubPresetInProcessor, TheSoundChangesAsTheFileSaysAndLocksHold)
{
    const orveltest::ScopedVarnockRoot root;

    ProcessorRig maker;
    selectMode (maker, 1);   // LP 12
    maker.setMapped (Node::CutoffSlot, 300.0f);
    maker.setMapped (Node::OutputGainSlot, 6.0f);
    // The file carries +6 dB output gain, which the locked -6 dB set below must override.
    auto file = saveUserSubPreset (maker, "Dark Low");

    ProcessorRig rig;
    rig.prepare (rate, block);
    auto* session = rig.processor.getSessionInfo();
    // Output gain and limiter mode are set and then locked, so the load has to keep both.
    rig.setMapped (Node::OutputGainSlot, -6.0f);
    session->mSessionTree.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_OutputGain", true, nullptr);
    rig.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    session->setPropertyLocked (3, Info::OutputLimiterModePropertyIdentifier, true);

    // rate * 60 is 2,880,000 samples.
    orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, rate, 0.25f), block, (int) rate * 60);
    // Half a second of playback before the load, so the level before it comes from steady audio.
    ASSERT_TRUE (audio.waitFor ((int) rate / 2));
    const int loadAt = audio.getPosition();

    // The load runs on this thread while the audio keeps running.
    subPresetsOf (rig).loadSubPreset (file, subPresetsOf (rig).getStandardSubPresetLoadFunction (3), group, true);

    // Pumps messages until the processor is running again and the fade is open, so the change has
    // fully taken effect.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended() && rig.processor.getFade().isOpen(); }, 10000));
    // A further second of audio, so the level after the load is measured well past the fade.
    ASSERT_TRUE (audio.waitFor ((int) rate));
    audio.stop();
    const auto& output = audio.getOutput();
    const int end = audio.getPosition();

    // What the file says, with the locked values kept.
    EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier], 1);
    EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 300.0f, 0.5f);
    EXPECT_NEAR (rig.parameter (Node::OutputGainSlot).getMappedValue(), -6.0f, 0.01f);
    EXPECT_EQ (rig.node->getLiveProperties().outputLimiterMode.get(), 2);
    EXPECT_EQ (rig.node->getPropertyTree()[ZELNodeBasePropertyIdentifiers[1]].toString(), "Dark Low");

    // The sound: as an instance set up by hand to the same values sounds.
    ProcessorRig reference;
    selectMode (reference, 1);
    reference.setMapped (Node::CutoffSlot, 300.0f);
    reference.setMapped (Node::OutputGainSlot, -6.0f);
    reference.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    const double expected = steadyLevel (reference);

    // (int) rate / 5 is 9600 samples, the last 0.2 s before the load and the last 0.2 s before the
    // end.
    const double before = orveltest::rms (output, 0, loadAt - (int) rate / 5, loadAt);
    const double after = orveltest::rms (output, 0, end - (int) rate / 5, end);

    // The output after the load matches a rig set up by hand to the same values, within 0.2 dB.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (after / expected), 0.0, 0.2);
    // The file's settings must change the sound clearly, by more than 12 dB at 1 kHz.
    EXPECT_LT (juce::Decibels::gainToDecibels (after / before), -12.0);
    EXPECT_TRUE (orveltest::allFinite (output, 0, end));
}

TEST (SubPresetInProcessor, AFileThatIsNotXmlChangesNothingAndTheAudioGoesOn)
{
    const orveltest::ScopedVarnockRoot root;
    auto file = ZELFolderManager::getUserSubPresetsFolder (group).getChildFile ("Broken.xml");
    // The file holds non-XML bytes under a preset name.
    ASSERT_TRUE (file.replaceWithText ("\x89PNG\r\n\x1a\n this is no sub-preset"));

    ProcessorRig rig;
    rig.prepare (rate, block);
    // A distinctive cutoff value, so any change from the file would show.
    rig.setMapped (Node::CutoffSlot, 4000.0f);

    orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, rate, 0.25f), block, (int) rate * 60);
    ASSERT_TRUE (audio.waitFor ((int) rate / 10));

    subPresetsOf (rig).loadSubPreset (file, subPresetsOf (rig).getStandardSubPresetLoadFunction (3), group, true);

    // Checked straight after the call, without pumping messages: the refusal never suspends the
    // processor or closes the fade.
    EXPECT_FALSE (rig.processor.isSuspended());
    EXPECT_TRUE (rig.processor.getFade().isOpen());
    const int loadAt = audio.getPosition();
    ASSERT_TRUE (audio.waitFor ((int) rate / 5));
    audio.stop();

    EXPECT_NEAR (rig.parameter (Node::CutoffSlot).getMappedValue(), 4000.0f, 1.0f);
    EXPECT_TRUE (orveltest::allFinite (audio.getOutput(), 0, audio.getPosition()));
    // An RMS above 0.05 after the load shows the audio carried on at level.
    EXPECT_GT (orveltest::rms (audio.getOutput(), 0, loadAt, audio.getPosition()), 0.05);

    const auto questions = rig.processor.getActionableIssueManager()->getIssuesOfKind<ZELIssues::YesNo>();
    // Exactly one yes/no question is raised for the broken file.
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions.front()->getMessageToUser(), "Error loading preset");

    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "Broken.xml not loaded" }));
}
} // namespace

namespace
{
// Every sub-preset file with which the sub-preset fuzzer found a fault (bench/HISTORY.md) is kept
// in tests/processor/data/fuzz-findings and loaded here into a playing instance: the load ends,
// and the instance plays on with finite output once any fade has ended.
TEST (SubPresetFuzzFindings, LoadWithoutHarmWhileAudioRuns)
{
    const orveltest::ScopedVarnockRoot root;
    const auto folder = juce::File (ORVEL_PROCESSOR_TEST_DATA_DIR).getChildFile ("fuzz-findings");
    // Only the top level of the folder is searched, for files matching *.xml.
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
    ASSERT_FALSE (files.isEmpty()) << folder.getFullPathName();

    for (const auto& finding : files)
    {
        SCOPED_TRACE (finding.getFileName());
        // Each finding is copied over the same user file name, replacing the one before it.
        auto file = ZELFolderManager::getUserSubPresetsFolder (group).getChildFile ("Found.xml");
        ASSERT_TRUE (finding.copyFileTo (file));

        // A fresh rig for each finding, so one file's effects do not carry into the next.
        ProcessorRig rig;
        rig.prepare (rate, block);
        orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, rate, 0.25f), block, (int) rate * 30);
        ASSERT_TRUE (audio.waitFor (block * 4));

        subPresetsOf (rig).loadSubPreset (file, subPresetsOf (rig).getStandardSubPresetLoadFunction (3), group, true);

        // An EXPECT rather than an ASSERT, so a load that never settles is reported while the
        // output is still checked for finite values.
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended() && rig.processor.getFade().isOpen(); }, 10000));
        ASSERT_TRUE (audio.waitFor (block * 8));
        audio.stop();
        EXPECT_TRUE (orveltest::allFinite (audio.getOutput(), 0, audio.getPosition()));
    }
}
} // namespace
