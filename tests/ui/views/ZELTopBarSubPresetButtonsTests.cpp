// The save and random buttons on the real processor: the written file, the save's refusals in
// order (each raising its notice and changing nothing), a failed write, and the random choice.
#include "services/ZELActionableIssueManager.h"
#include "tests/ui/views/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class SubPresetButtons : public ::testing::Test
{
protected:
    // Both buttons target node 3 in the "Orvel Filter" group, and the user folder is created so
    // that saves into it pass the location check.
    SubPresetButtons()
    {
        saver.mNodeId = 3;
        saver.mSubPresetGroupName = "Orvel Filter";
        randomiser.mNodeId = 3;
        randomiser.mSubPresetGroupName = "Orvel Filter";
        userFolder = ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter");
        userFolder.createDirectory();
    }

    juce::StringArray issueTexts() { return orveltest::issueTexts (rig.processor); }

    static void press (ZELTopBarSaveButton& button)
    {
        button.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &button, &button, juce::Time(), {}, juce::Time(), 1, false));
    }

    // The rig is declared before the buttons, so the processor they point to is built first and
    // destroyed last.
    orveltest::PanelRig rig;
    ZELTopBarSaveButton saver { &rig.processor };
    ZELTopBarRandomPresetButton randomiser { &rig.processor };
    juce::File userFolder;
};

TEST_F (SubPresetButtons, SavedFileIsTheSubPresetTextAndIsAnnounced)
{
    orveltest::BusRecorder bus (&rig.processor, { ZELTopBarSaveButton::SUB_PRESET_SAVED });
    // The answer has no extension; the test expects the save to add ".xml", as the file checked
    // below shows.
    orveltest::ScopedFileAnswer dialog (userFolder.getChildFile ("Warm Pad"));   // Linux dialogs add no extension

    press (saver);

    EXPECT_EQ (dialog.title, "Save preset");
    EXPECT_EQ (dialog.start, userFolder);
    EXPECT_EQ (dialog.patterns, "*.xml");
    EXPECT_EQ (dialog.mode, ZELFileChooserPresenter::Mode::Save);

    const auto file = userFolder.getChildFile ("Warm Pad.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (bus.received, juce::StringArray ({ "SUB_PRESET_SAVED" }));
    // The saved message carries the group name as its first value.
    EXPECT_EQ (bus.firstValues[0].toString(), "Orvel Filter");
    // A successful save renames the node to the file's stem.
    EXPECT_EQ (rig.nodeName(), "Warm Pad");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    // A UTF-8 byte-order mark would begin with 0xEF, so the file must start directly with the XML
    // declaration.
    EXPECT_NE ((juce::uint8) bytes[0], 0xEF);   // no byte-order mark
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZELOrvelFilterNode>\r\n"
                                  "  <Meta PRODUCT_ID=\"orvel-filter\" VERSION=\"1.4.0\"/>\r\n  <Node_Properties "));
    EXPECT_TRUE (text.endsWith ("</ZELOrvelFilterNode>\r\n"));
    // Removing every CR LF pair must leave no lone CR or LF, which proves that every line break is
    // a CR LF pair.
    EXPECT_EQ (text.replace ("\r\n", "").containsAnyOf ("\r\n"), false);   // every line ends CR LF

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    const auto* properties = xml->getChildByName ("Node_Properties");
    ASSERT_NE (properties, nullptr);
    // Bypass state is left out of a saved sub-preset.
    EXPECT_FALSE (properties->hasAttribute ("Bypassed"));
    EXPECT_EQ (properties->getStringAttribute ("SubPresetName"), "Warm Pad");
    // The parameters element is the third child (index 2), after Meta and Node_Properties.
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "Parameters");

    // The parameter elements must appear in this exact order, and each one needs both an unmapped
    // and a mapped value.
    const juce::StringArray ids { "InputGain", "OutputGain", "DryWet", "Cutoff", "NormResonance", "Spread",
                                  "Morph", "AmpMod", "LowCrossoverFreq", "CutoffFollow", "MorphFollow" };
    const auto* parameters = xml->getChildElement (2);
    ASSERT_EQ (parameters->getNumChildElements(), 11);

    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ (parameters->getChildElement (i)->getTagName(), ids[i]);
        EXPECT_TRUE (parameters->getChildElement (i)->hasAttribute ("unmapped_value"));
        EXPECT_TRUE (parameters->getChildElement (i)->hasAttribute ("mapped_value"));
    }

    // Long attribute lists wrap at 60 columns: Node_Properties' attributes continue on
    // lines of their own, indented under the first.
    const auto lines = juce::StringArray::fromLines (text);
    // The loop keeps the last line that matches; the ASSERT below stops the test if there is none,
    // so opening + 1 is never read out of range.
    int opening = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith ("  <Node_Properties "))
            opening = i;
    ASSERT_GE (opening, 0);
    // The continuation line is indented to the column of the first attribute, the width of "
    // <Node_Properties ".
    EXPECT_TRUE (lines[opening + 1].startsWith ("                   ")) << lines[opening + 1];
    EXPECT_TRUE (lines[opening + 1].contains ("=\"")) << lines[opening + 1];
}

TEST_F (SubPresetButtons, EveryPressAsksForTheSaveViewBeforeTheDialogOpens)
{
    orveltest::BusRecorder bus (&rig.processor, { ZELTopBarSaveButton::SHOW_SAVE_PRESET_VIEW, ZELTopBarSaveButton::SUB_PRESET_SAVED });
    juce::StringArray seenByTheDialog;
    juce::File answer;
    // This hook replaces the real dialog; it copies the bus log at the moment it is called, which
    // shows what had already been sent before the dialog opened.
    ZELFileChooserPresenter::presentForTests = [&] (const ZELFileChooserPresenter::Request&, ZELFileChooserPresenter::Chosen onChosen)
    {
        seenByTheDialog = bus.received;
        // On the first press the answer is a default-constructed File, which the save treats as a
        // cancel.
        onChosen (answer);
    };

    press (saver); // cancelled: the request went out all the same, nothing was saved
    EXPECT_EQ (seenByTheDialog, juce::StringArray ({ "SHOW_SAVE_PRESET_VIEW" }));
    EXPECT_EQ (bus.received, juce::StringArray ({ "SHOW_SAVE_PRESET_VIEW" }));
    // The save-view request carries no value.
    EXPECT_TRUE (bus.firstValues[0].isVoid());

    answer = userFolder.getChildFile ("Pad.xml");
    press (saver);
    EXPECT_EQ (seenByTheDialog, juce::StringArray ({ "SHOW_SAVE_PRESET_VIEW", "SHOW_SAVE_PRESET_VIEW" }));
    EXPECT_EQ (bus.received, juce::StringArray ({ "SHOW_SAVE_PRESET_VIEW", "SHOW_SAVE_PRESET_VIEW", "SUB_PRESET_SAVED" }));
    // The hook is static and outlives the test, so it must be cleared or later tests would get
    // this fake dialog.
    ZELFileChooserPresenter::presentForTests = nullptr;
}

TEST_F (SubPresetButtons, TheDialogAnswersAfterThePressReturnedAndNeverToADeletedButton)
{
    orveltest::BusRecorder bus (&rig.processor, { ZELTopBarSaveButton::SUB_PRESET_SAVED });
    orveltest::ScopedFileAnswer dialog (userFolder.getChildFile ("Later"));
    // With this flag set, the fake dialog stores its callback in pending instead of answering, the
    // way a real asynchronous dialog does.
    dialog.answerLater = true;

    press (saver); // returns with the dialog open: nothing saved yet
    ASSERT_TRUE (dialog.pending);
    EXPECT_TRUE (saver.mSaveDialog.isOpen());
    EXPECT_FALSE (userFolder.getChildFile ("Later.xml").existsAsFile());

    // While mSaveDialog is open, a press returns without a second request, so the dialog count
    // stays at 1.
    press (saver); // a press while it is open opens no second dialog
    EXPECT_EQ (dialog.count, 1);

    // Calling the stored callback delivers the answer now; the file is written, the save is
    // announced, and the dialog is marked closed.
    dialog.pending (dialog.answer);
    EXPECT_TRUE (userFolder.getChildFile ("Later.xml").existsAsFile());
    EXPECT_EQ (bus.received, juce::StringArray ({ "SUB_PRESET_SAVED" }));
    EXPECT_FALSE (saver.mSaveDialog.isOpen());

    // The editor closes while the dialog is open: the answer that arrives afterwards (a dialog
    // JUCE closes later) must neither touch the deleted button nor write.
    auto closing = std::make_unique<ZELTopBarSaveButton> (&rig.processor);
    closing->mNodeId = 3;
    closing->mSubPresetGroupName = "Orvel Filter";
    press (*closing);
    ASSERT_EQ (dialog.count, 2);
    // The callback is copied before the button is destroyed, so it can still be called afterwards.
    const auto answerOfTheClosedDialog = dialog.pending;
    closing.reset();

    // Answering a destroyed button's dialog writes nothing and posts no second SUB_PRESET_SAVED.
    answerOfTheClosedDialog (userFolder.getChildFile ("Gone"));
    EXPECT_FALSE (userFolder.getChildFile ("Gone.xml").existsAsFile());
    EXPECT_EQ (bus.received.size(), 1);
}

TEST_F (SubPresetButtons, RefusedSavesRaiseTheirNoticeInOrderAndChangeNothing)
{
    const auto root = ZELFolderManager::getSubPresetsRootFolder();

    struct Case { juce::File chosen; const char* notice; };
    // The cases are checked in order. A file directly in the group folder, one level below the
    // root, gets the location notice even though its name is also bad, so location is checked
    // before the name. ".XML" counts as an empty stem, so the extension match ignores case. The
    // bad-character notice lists "<?" for "What?<Now", so the characters are not listed in the
    // order they appear in the name.
    const Case cases[] {
        { root.getChildFile ("Orvel Filter").getChildFile ("Bad<Name?.xml"), "Invalid preset location / Please select a valid location such as the \"User\" folder." },
        { root.getChildFile ("Top.xml"), "Invalid preset location / Please select a valid location such as the \"User\" folder." },
        { userFolder.getChildFile ("   .xml"), "Empty preset name / Enter a name for your preset, and try again." },
        { userFolder.getChildFile (".XML"), "Empty preset name / Enter a name for your preset, and try again." },
        { userFolder.getChildFile ("What?<Now.xml"), "Incompatible preset name / Preset names cannot contain \"<?\"" },
        { userFolder.getChildFile ("A|B*C"), "Incompatible preset name / Preset names cannot contain \"|*\"" },
    };

    auto& queue = *rig.processor.getActionableIssueManager();
    orveltest::BusRecorder bus (&rig.processor, { ZELTopBarSaveButton::SUB_PRESET_SAVED });

    for (const auto& c : cases)
    {
        // Clearing the queue first means issueTexts holds only the notice raised by this case.
        for (const auto& issue : queue.getAllIssues())
            queue.popActionableIssue (issue);

        // A known node name lets the test detect any rename by a refused save.
        rig.setNodeName ("Before");

        EXPECT_FALSE (saver.saveTo (c.chosen)) << c.chosen.getFullPathName();
        EXPECT_EQ (issueTexts(), juce::StringArray (c.notice)) << c.chosen.getFullPathName();
        EXPECT_TRUE (bus.received.isEmpty());
        EXPECT_EQ (rig.nodeName(), "Before");   // checked before the node is renamed
        EXPECT_FALSE (c.chosen.existsAsFile());
    }

    // Another group's folder two levels below the root passes the location check.
    const auto elsewhere = root.getChildFile ("Other Group").getChildFile ("Factory");
    // A folder two levels below the root passes the location check even outside this button's
    // group.
    ASSERT_TRUE (elsewhere.createDirectory());
    EXPECT_TRUE (saver.saveTo (elsewhere.getChildFile ("Fine.xml")));
    EXPECT_EQ (bus.received.size(), 1);
}

TEST_F (SubPresetButtons, FailedWriteKeepsTheOldFileAndAnnouncesNothing)
{
    const auto blocked = userFolder.getChildFile ("Blocked.xml");
    // Creating a file inside Blocked.xml makes that path a directory, so writing a file there must
    // fail.
    ASSERT_TRUE (blocked.getChildFile ("inside.txt").create());   // a folder where the file should go: the write fails
    rig.setNodeName ("Before");
    orveltest::BusRecorder bus (&rig.processor, { ZELTopBarSaveButton::SUB_PRESET_SAVED });

    EXPECT_FALSE (saver.saveTo (blocked));
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_TRUE (bus.received.isEmpty());
    EXPECT_TRUE (issueTexts().contains ("Preset not saved / The file could not be written."));

    const auto existing = userFolder.getChildFile ("Keep.xml");
    // An existing file with other contents checks that saving replaces the whole file rather than
    // appending to it.
    ASSERT_TRUE (existing.replaceWithText ("old"));
    EXPECT_TRUE (saver.saveTo (existing));   // overwriting replaces the whole file
    EXPECT_TRUE (existing.loadFileAsString().startsWith ("<?xml"));
}

TEST_F (SubPresetButtons, RandomNeverPicksTheLoadedNameOrTheUserDefault)
{
    const auto lead = rig.writeSubPreset ("Factory/Lead.xml");
    const auto factoryDefault = rig.writeSubPreset ("Factory/default.xml");
    rig.writeSubPreset ("User/Default.xml");
    rig.writeSubPreset ("User/pad.xml");
    rig.writeSubPreset ("Other/PAD.xml");
    rig.writeSubPreset ("Loose.xml");

    rig.setNodeName ("Pad");
    // The loaded name "Pad" rules out both User/pad.xml and Other/PAD.xml, so the name match
    // ignores case. User/Default.xml is left out but Factory/default.xml stays, and Loose.xml at
    // the root is never a candidate.
    EXPECT_EQ (randomiser.getCandidates(), juce::Array<juce::File> ({ factoryDefault, lead }));

    rig.setNodeName ("");
    // With no loaded name, only the User default and the loose root file are excluded.
    EXPECT_EQ (randomiser.getCandidates().size(), 4);   // Factory x2, Other, User/pad; never the User default
}

TEST_F (SubPresetButtons, RandomWithTwoFilesAlternates)
{
    rig.writeSubPreset ("Factory/One.xml");
    rig.writeSubPreset ("Factory/Two.xml");
    rig.setNodeName ("One");

    const auto press = [&]
    {
        randomiser.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                &randomiser, &randomiser, juce::Time(), {}, juce::Time(), 1, false));
        // The load takes effect only after queued messages are processed, so they are pumped
        // before the node name is read.
        orveltest::pumpMessages (20);
        return rig.nodeName();
    };

    // With two files and the loaded one excluded, exactly one candidate remains, so the random
    // choice always alternates.
    EXPECT_EQ (press(), "Two");
    EXPECT_EQ (press(), "One");
    EXPECT_EQ (press(), "Two");

    orveltest::PanelRig empty;
    ZELTopBarRandomPresetButton nothing (&empty.processor);
    nothing.mNodeId = 3;
    nothing.mSubPresetGroupName = "Orvel Filter";
    // A rig with no sub-preset files gives no candidates.
    EXPECT_TRUE (nothing.getCandidates().isEmpty());
}
} // namespace
