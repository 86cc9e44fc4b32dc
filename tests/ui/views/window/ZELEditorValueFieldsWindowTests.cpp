// Every value field of the editor that createEditor builds, clicked as a user clicks it: the
// field opens with its whole text selected, so that what the user types replaces the old value
// (a field that opened with the caret before the old text turned "500" into "50020.0 kHz").
#include "tests/support/PeerMouse.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/views/EditorTestSupport.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELValueReadoutSlider.h"

#include <gtest/gtest.h>

namespace test_zel_editor_value_fields_window_tests
{
struct ValueField
{
    juce::String name;
    juce::Component* clicked; // where the user clicks
    juce::Label* label; // whose inline editor opens
};

void collectValueFields (juce::Component& parent, std::vector<ValueField>& fields)
{
    for (auto* child : parent.getChildren())
    {
        // A disabled control (Low Band while its band is off) opens nothing, as it should.
        if (! child->isVisible() || ! child->isEnabled())
            continue;

        if (auto* knob = dynamic_cast<ZELKnobContainer*> (child))
        {
            auto* label = knob->mParameterLabel.get();

            if (label->isVisible() && label->isEditable())
                fields.push_back ({ label->getText(), label, label });
        }
        else if (auto* readout = dynamic_cast<ZELValueReadoutSlider*> (child))
        {
            fields.push_back ({ readout->mLookAndFeel.mLabelText, readout, readout->mLabel.get() });
        }

        collectValueFields (*child, fields);
    }
}

TEST (EditorValueFields, EveryFieldOpensWithItsWholeTextSelectedSoTypingReplacesIt)
{
    ORVEL_REQUIRE_DISPLAY();

    orveltest::EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    auto& editor = rig.openInWindow();
    orveltest::pumpMessages (100);

    std::vector<ValueField> fields;
    collectValueFields (*editor.getMainView(), fields);
    juce::StringArray names;

    for (const auto& field : fields)
        names.add (field.name);

    // The report's field and a readout's, among the rest.
    ASSERT_TRUE (names.contains ("Cutoff")) << names.joinIntoString (", ");
    ASSERT_TRUE (names.contains ("Attack")) << names.joinIntoString (", ");

    for (const auto& field : fields)
    {
        SCOPED_TRACE (field.name);
        orveltest::PeerMouse().click (*field.clicked);
        auto* textEditor = field.label->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr) << "no field opened";

        const auto opened = textEditor->getText();
        EXPECT_FALSE (opened.isEmpty());
        EXPECT_EQ (textEditor->getHighlightedRegion(), juce::Range<int> (0, opened.length())) << opened;

        textEditor->insertTextAtCaret ("500"); // what typing does
        EXPECT_EQ (textEditor->getText(), "500");

        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                                   { return field.label->getCurrentTextEditor() == nullptr; }));
    }
}
} // namespace test_zel_editor_value_fields_window_tests
