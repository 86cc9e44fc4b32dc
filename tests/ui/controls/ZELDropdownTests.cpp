// The dropdown: its value binding, what a selection writes, the arrows' stepping, its layout and
// style. Its mouse handling is in window/ZELDropdownMouseTests.cpp.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELParameterIdentifiers.h"
#include "graph/ZELNeutralProcessor.h"
#include "tests/support/NullParameterManager.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/ui/controls/DropdownTestSupport.h"
#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELLabel.h"

#include <BinaryData.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

/** A dropdown base bound to a property of the session tree. */
struct SessionBoundDropdown
{
    // Adds the given ids in order, so stored values can be checked against menu order.
    explicit SessionBoundDropdown (std::initializer_list<int> ids) { orveltest::addItems (dropdown, ids); }

    // Binding reads the current value, so storing before binding sets the initial selection.
    void bind() { dropdown.setNodePropertyID (101010101, "Choice"); }
    juce::var stored() { return pi.session.mSessionTree["Choice"]; }
    // Writes straight into the session tree, as an outside change would; the bound dropdown
    // follows the write.
    void store (const juce::var& value) { pi.session.mSessionTree.setProperty ("Choice", value, nullptr); }

    orveltest::UiTestProcessor pi;
    // Declared after pi, because members are built in order and the dropdown is constructed from
    // pi's address.
    ZELDropdownBase dropdown { &pi };
};

//==============================================================================
TEST (DropdownValue, AnIndexCountsInMenuOrderAndAnIdNamesTheItem)
{
    SessionBoundDropdown byIndex ({ 11, 12, 13, 14, 15 });
    byIndex.store (4);
    byIndex.bind();
    EXPECT_EQ (byIndex.dropdown.getSelectedId(), 15);

    SessionBoundDropdown byId ({ 11, 12, 13, 14, 15 });
    byId.dropdown.mValueIsItemId = true;
    byId.store (13);
    byId.bind();
    EXPECT_EQ (byId.dropdown.getSelectedId(), 13);

    byId.store (4);   // no item has id 4
    EXPECT_EQ (byId.dropdown.getSelectedId(), 0);
}

TEST (DropdownValue, AnIdOffsetKeepsTheValueOfAnItemWhereverTheMenuPutsIt)
{
    // Values 0 to 3 as ids 1 to 4, the item of value 3 placed first in the menu (as a mode
    // appended to the table lands in its sub-menu, before modes of later sub-menus).
    SessionBoundDropdown rig ({ 4, 1, 2, 3 });
    rig.dropdown.mValueIsItemId = true;
    // Value = id - offset: value 0 maps to id 1, and value 3 maps to id 4, which sits at menu
    // index 0.
    rig.dropdown.mItemIdOffset = 1;
    rig.store (0);
    rig.bind();
    EXPECT_EQ (rig.dropdown.getSelectedId(), 1);

    rig.store (3);
    EXPECT_EQ (rig.dropdown.getSelectedId(), 4);
    EXPECT_EQ (rig.dropdown.getSelectedItemIndex(), 0);

    // Menu index 2 holds id 2, so the stored value becomes 2 - 1 = 1.
    rig.dropdown.setSelectedItemIndex (2, juce::sendNotificationSync);   // the item of id 2
    EXPECT_EQ ((int) rig.stored(), 1);

    rig.store (-1);   // before the first value: nothing selected
    EXPECT_EQ (rig.dropdown.getSelectedId(), 0);
}

struct RoundingCase
{
    const char* name;
    // Mapped value given to updateFromParameter, then rounded to an item index.
    float mapped;
    // Expected selected id. With ids 1 to 6 the id is index + 1, and 0 means nothing is selected.
    int expectedId;
};

class DropdownFollowsParameter : public ::testing::TestWithParam<RoundingCase> {};

TEST_P (DropdownFollowsParameter, RoundsTiesToEvenAndSelectsNothingOutOfRange)
{
    SessionBoundDropdown rig ({ 1, 2, 3, 4, 5, 6 });
    rig.dropdown.updateFromParameter (0.0f, GetParam().mapped);
    EXPECT_EQ (rig.dropdown.getSelectedId(), GetParam().expectedId);
}

INSTANTIATE_TEST_SUITE_P (Values, DropdownFollowsParameter, ::testing::Values (
    RoundingCase { "TwoAndAHalfToTwo", 2.5f, 3 },
    RoundingCase { "ThreeAndAHalfToFour", 3.5f, 5 },
    RoundingCase { "TwoPointSixToThree", 2.6f, 4 },
    RoundingCase { "PastTheLastItem", 6.0f, 0 },
    RoundingCase { "Negative", -1.0f, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** Two parameters with skewed mappings on a processor of their own, so that gestures reach a host. */
struct SkewedParameters : ZELNeutralProcessor<juce::AudioProcessor>, orveltest::NullParameterManager
{
    SkewedParameters()
    {
        // Both parameters span 0 to 20. Index 0 is skewed by 0.5, and index 1 is skewed by 2.0 and
        // symmetric about the middle.
        addParameter (skewed = new ZELParameter (0, &pi, makeInfo (0, juce::NormalisableRange<double> (0.0, 20.0, 0.0, 0.5))));
        addParameter (symmetric = new ZELParameter (1, &pi, makeInfo (1, juce::NormalisableRange<double> (0.0, 20.0, 0.0, 2.0, true))));
        // Points the test processor's parameter manager here, so lookups by index reach
        // getParameterForID below.
        pi.parameterManager = this;
        // The recorder adds begin, value and end lines to log for each gesture the host sees.
        addListener (&host);
    }

    // Removes the listener that the constructor added.
    ~SkewedParameters() override { removeListener (&host); }

    static ZELParamInfo makeInfo (int index, juce::NormalisableRange<double> range)
    {
        ZELParamInfo info;
        info.name = info.hostName = "Skewed " + juce::String (index);
        info.hostId = ZELParameters::StringID[index];   // controls know parameters by these ids
        Mapping mapping;
        mapping.name = "Percent";
        mapping.start = 0.0f;
        mapping.end = 20.0f;
        // This is the only mapping, so it is the current one, and its range decides the normalised
        // value.
        mapping.range = range;
        info.mappings.add (mapping);
        return info;
    }

    // Any index other than 0 or 1 gives nullptr.
    ZELParameter* getParameterForID (int index) override { return index == 0 ? skewed : index == 1 ? symmetric : nullptr; }

    const juce::String getName() const override { return "Skewed"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    orveltest::UiTestProcessor pi;
    ZELParameter* skewed = nullptr;
    ZELParameter* symmetric = nullptr;
    juce::StringArray log;
    orveltest::HostRecorder host { log };
};

struct SkewCase
{
    const char* name;
    int parameterIndex, selectedIndex;
    const char* expectedValue;
};

class DropdownWritesParameter : public ::testing::TestWithParam<SkewCase> {};

// Selecting index n writes n through the mapping in one begin/value/end gesture. Skew 0.5:
// (4/20)^0.5 = 0.4472. Symmetric skew 2: 15/20 = 0.75, 2*0.75-1 = 0.5, 0.5^2 = 0.25, (1+0.25)/2 =
// 0.625. For 5: 0.25 gives -0.5, squared is 0.25 on the low side, and (1-0.25)/2 = 0.375.
TEST_P (DropdownWritesParameter, NormalisedByTheCurrentMappingInOneGesture)
{
    SkewedParameters parameters;
    ZELDropdownBase dropdown (&parameters.pi);

    // Ids 1 to 21 carry the texts 0 to 20, so a menu index equals the value it stands for.
    for (int id = 1; id <= 21; ++id)
        dropdown.addItem (juce::String (id - 1), id);

    dropdown.connectToParameter (GetParam().parameterIndex);
    // Cleared after connecting, so only the selection's gesture is compared.
    parameters.log.clear();

    dropdown.setSelectedItemIndex (GetParam().selectedIndex, juce::sendNotificationSync);

    const auto index = juce::String (GetParam().parameterIndex);
    const juce::StringArray expected { "begin " + index, "value " + index + " " + GetParam().expectedValue, "end " + index };
    EXPECT_EQ (parameters.log, expected);
}

INSTANTIATE_TEST_SUITE_P (Mappings, DropdownWritesParameter, ::testing::Values (
    SkewCase { "SkewHalf", 0, 4, "0.4472" },          // (4 / 20) ^ 0.5
    SkewCase { "SymmetricSkewTwo", 1, 15, "0.6250" }, // (1 + (2 * 0.75 - 1) ^ 2) / 2
    SkewCase { "SymmetricSkewBelowTheMiddle", 1, 5, "0.3750" }),
    [] (const auto& info) { return std::string (info.param.name); });

// A selection stores its index as an int. With mFadeOnChange set, the write comes with one
// fade-out wait and one fade-in. An unbound dropdown does not fade, even with the flag set.
TEST (DropdownWritesProperty, AnIntInsideTheFadeWhenAsked)
{
    SessionBoundDropdown rig ({ 1, 2, 3, 4 });
    rig.bind();

    rig.dropdown.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_TRUE (rig.stored().isInt());
    EXPECT_EQ ((int) rig.stored(), 2);
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 0);

    rig.dropdown.mFadeOnChange = true;
    rig.dropdown.setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.stored(), 3);
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 1);
    EXPECT_EQ (rig.pi.fadeInCalls, 1);

    ZELDropdownBase unbound (&rig.pi);   // nothing bound: no fade even with the flag
    orveltest::addItems (unbound, { 1, 2 });
    unbound.mFadeOnChange = true;
    unbound.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 1);
}

//==============================================================================
struct DropdownRig
{
    // 174 x 22 is the size from which the layout test's rectangles are worked out.
    DropdownRig() { dropdown.setBounds (0, 0, 174, 22); }

    orveltest::UiTestProcessor pi;
    ZELDropdown dropdown { &pi };
};

// At 174 x 22 the arrows are 15 wide at x 5 and x 154 (154 + 15 = 169, leaving 5 on the right),
// and the combo box spans 35 to 139. Hiding the arrows with a text inset of 15 widens the combo
// box to 15..159.
TEST (DropdownLayout, ArrowsComboBoxAndPillAt174By22)
{
    DropdownRig rig;
    auto& d = rig.dropdown;

    EXPECT_EQ (d.mLeftArrow->getBounds(), juce::Rectangle<int> (5, 0, 15, 22));
    EXPECT_EQ (d.mRightArrow->getBounds(), juce::Rectangle<int> (154, 0, 15, 22));
    EXPECT_EQ (d.mDropdownBase->getBounds(), juce::Rectangle<int> (35, 0, 104, 22));

    juce::Path pill;
    // Inset by 0.5 on each side (173 = 174 - 1, 21 = 22 - 1); the radius of 11 is half the height
    // of 22.
    pill.addRoundedRectangle (0.5f, 0.5f, 173.0f, 21.0f, 11.0f);
    EXPECT_EQ (d.mContainerPath, pill);

    auto style = std::make_unique<ZELDD_FlatTextCentered>();
    style->mShowArrows = false;
    style->mTextInset = 15;
    d.mDropdownStyle = std::move (style);
    d.updateFromDropdownStyle();
    EXPECT_EQ (d.mDropdownBase->getBounds(), juce::Rectangle<int> (15, 0, 144, 22));
    EXPECT_FALSE (d.mLeftArrow->isVisible());
    EXPECT_FALSE (d.mRightArrow->isVisible());
}

// Paints the container twice, first with only the down arrow and then with only the dividers, and
// probes pixels. The arrow centres near (138, 11) in MONO_100, and the dividers cover columns
// 24-25 and 148-149 at mid height but not row 2.
TEST (DropdownLayout, TheDownArrowSitsOnX138AndTheDividersOn25And149)
{
    ZELDD_FlatTextCentered style;
    style.mShowDividers = false;
    const auto arrow = orveltest::paintImage (174, 22, [&] (juce::Graphics& g) { style.paintContainer (g, { 174, 22 }, {}, false, {}, nullptr); });
    const auto arrowBounds = orveltest::paintedBounds (arrow);
    EXPECT_NEAR (arrowBounds.toFloat().getCentreX(), 138.0f, 0.6f);
    EXPECT_NEAR (arrowBounds.toFloat().getCentreY(), 11.0f, 0.6f);
    EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (arrow, arrowBounds, {}), Colors::MONO_100, 2));

    style.mShowDividers = true;
    style.mShowDownArrow = false;
    const auto dividers = orveltest::paintImage (174, 22, [&] (juce::Graphics& g) { style.paintContainer (g, { 174, 22 }, {}, false, {}, nullptr); });
    // A divider may straddle two pixel columns, so the alphas of both columns are summed.
    EXPECT_GT (orveltest::pixel (dividers, 24, 11).getAlpha() + orveltest::pixel (dividers, 25, 11).getAlpha(), 200);
    EXPECT_GT (orveltest::pixel (dividers, 148, 11).getAlpha() + orveltest::pixel (dividers, 149, 11).getAlpha(), 200);
    EXPECT_EQ (orveltest::pixel (dividers, 25, 2).getAlpha(), 0);   // from 0.2 h to 0.8 h
}

// At the centre the fill equals MONO_600 blended toward MONO_700 by 11.5/22, row 11's centre down
// the 22-pixel height. Corner (0, 0) lies outside the pill and stays clear, and the top edge is
// close to MONO_400.
TEST (DropdownLayout, TheDefaultContainerIsAGradientPill)
{
    ZELDD_DarkPrimary style;
    style.mShowDividers = style.mShowDownArrow = false;
    juce::Path pill;
    pill.addRoundedRectangle (0.5f, 0.5f, 173.0f, 21.0f, 11.0f);

    const auto image = orveltest::paintImage (174, 22, [&] (juce::Graphics& g) { style.paintContainer (g, { 174, 22 }, pill, false, {}, nullptr); });
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 87, 11), Colors::MONO_600.interpolatedWith (Colors::MONO_700, 11.5f / 22.0f), 3));
    EXPECT_EQ (orveltest::pixel (image, 0, 0).getAlpha(), 0);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 87, 0), Colors::MONO_400, 8));
}

//==============================================================================
struct StepCase
{
    const char* name;
    // Item ids in menu order.
    std::vector<int> ids;
    // Starting index; -1 means nothing is selected.
    int selectedIndex;
    bool forwards;
    // Ids disabled through setItemEnabled, and ids put into mExcludedIds, before the step.
    std::vector<int> disabledIds, excludedIds;
    // Expected menu index after one step.
    int expectedIndex;
};

class DropdownStepping : public ::testing::TestWithParam<StepCase> {};

// Steps once and checks the index. It then checks that exclusion lasts only for the step: every id
// ends enabled unless it was disabled.
TEST_P (DropdownStepping, StepsOverWhatIsNotChoosableAndWraps)
{
    const auto& c = GetParam();
    orveltest::UiTestProcessor pi;
    ZELDropdownBase dropdown (&pi);

    for (const auto id : c.ids)
        dropdown.addItem ("Item " + juce::String (id), id);

    // The selection is set before any item is disabled.
    dropdown.setSelectedItemIndex (c.selectedIndex, juce::dontSendNotification);

    for (const auto id : c.disabledIds)
        dropdown.setItemEnabled (id, false);

    // Excluded ids are skipped during the step just as disabled ones are.
    dropdown.mExcludedIds.insert (c.excludedIds.begin(), c.excludedIds.end());

    dropdown.stepToAdjacentItem (c.forwards);
    EXPECT_EQ (dropdown.getSelectedItemIndex(), c.expectedIndex);

    // Excluded ids are choosable again afterwards; disabled ones stay disabled.
    for (const auto id : c.ids)
    {
        const auto wasDisabled = std::find (c.disabledIds.begin(), c.disabledIds.end(), id) != c.disabledIds.end();
        EXPECT_EQ (dropdown.isItemEnabled (id), ! wasDisabled) << id;
    }
}

// For example, DisabledItemsAreSkippedBackwards starts at index 0 and wraps to index 4 (id 5,
// disabled), then tries 3 (id 4, disabled), and lands on 2. When every item is skipped, the
// selection stays where it was.
INSTANTIATE_TEST_SUITE_P (Cases, DropdownStepping, ::testing::Values (
    StepCase { "NextFromTheLastWrapsToTheFirst", { 1, 2, 3, 4, 5 }, 4, true, {}, {}, 0 },
    StepCase { "PreviousFromTheFirstWrapsToTheLast", { 1, 2, 3, 4, 5 }, 0, false, {}, {}, 4 },
    StepCase { "NextWithNothingSelectedGivesTheFirst", { 1, 2, 3, 4, 5 }, -1, true, {}, {}, 0 },
    StepCase { "PreviousWithNothingSelectedGivesTheLast", { 1, 2, 3, 4, 5 }, -1, false, {}, {}, 4 },
    StepCase { "DisabledItemsAreSkipped", { 1, 2, 3, 4, 5 }, 1, true, { 3 }, {}, 3 },
    StepCase { "DisabledItemsAreSkippedBackwards", { 1, 2, 3, 4, 5 }, 0, false, { 5, 4 }, {}, 2 },
    StepCase { "ExcludedItemsAreSkippedAndEnabledAgain", { 1, 2, 3, 4, 5 }, 1, true, {}, { 3 }, 3 },
    StepCase { "AnExcludedDisabledItemStaysDisabled", { 1, 2, 3, 4, 5 }, 1, true, { 3 }, { 3 }, 3 },
    StepCase { "EveryItemDisabledChangesNothing", { 1, 2, 3 }, 1, true, { 1, 2, 3 }, {}, 1 },
    StepCase { "EveryItemExcludedChangesNothing", { 1, 2, 3 }, 2, false, {}, { 1, 2, 3 }, 2 },
    StepCase { "IdsNotCountedFromOneStepToo", { 11, 12, 13, 14, 15 }, 0, true, {}, {}, 1 },
    StepCase { "IdsNotCountedFromOneWrapToo", { 11, 12, 13, 14, 15 }, 0, false, { 15 }, {}, 3 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The step changes the selection at once, but onChange runs later from the message loop, after the
// value is written, so the log shows the stored 1.
TEST (DropdownStepping, TheChangeArrivesLaterWritingBeforeOnChange)
{
    SessionBoundDropdown rig ({ 1, 2, 3 });
    rig.bind();
    juce::StringArray log;
    rig.dropdown.onChange = [&] { log.add ("onChange " + rig.stored().toString()); };

    rig.dropdown.stepToAdjacentItem (true);
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (rig.dropdown.getSelectedItemIndex(), 1);

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! log.isEmpty(); }));
    EXPECT_EQ (log, juce::StringArray ("onChange 1"));   // comboBoxChanged wrote first
}

// deliverPendingChange runs a queued notification straight away, and that notification does not
// run again later; with nothing queued it does nothing.
TEST (DropdownStepping, AQueuedStepIsDeliveredOnceWhenAskedBeforeTheQueueRuns)
{
    SessionBoundDropdown rig ({ 1, 2, 3 });
    rig.bind();
    juce::StringArray log;
    rig.dropdown.onChange = [&] { log.add ("onChange " + rig.stored().toString()); };

    rig.dropdown.deliverPendingChange();
    EXPECT_TRUE (log.isEmpty()) << "nothing queued, nothing delivered";

    rig.dropdown.stepToAdjacentItem (true);
    rig.dropdown.deliverPendingChange();
    EXPECT_EQ (log, juce::StringArray ("onChange 1"));

    orveltest::pumpMessages (20);
    EXPECT_EQ (log, juce::StringArray ("onChange 1")) << "the queued notification is not delivered again";
}

// Arrow clicks step with the same deferred delivery, so the test pumps messages. From id 2, right
// gives 3 and two lefts give 1, and the left arrow is not left toggled on.
TEST (DropdownStepping, TheArrowsStepTheComboBox)
{
    DropdownRig rig;
    orveltest::addItems (*rig.dropdown.mDropdownBase, { 1, 2, 3 });
    rig.dropdown.mDropdownBase->setSelectedId (2, juce::dontSendNotification);

    rig.dropdown.mRightArrow->triggerClick();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return rig.dropdown.mDropdownBase->getSelectedId() == 3; }));
    rig.dropdown.mLeftArrow->triggerClick();
    rig.dropdown.mLeftArrow->triggerClick();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return rig.dropdown.mDropdownBase->getSelectedId() == 1; }));
    EXPECT_FALSE (rig.dropdown.mLeftArrow->getToggleState());
}

//==============================================================================
TEST (DropdownStyle, ApplyingAStyleRebuildsTheLookAndFeelTextBoxArrowsAndShadow)
{
    DropdownRig rig;
    auto& d = rig.dropdown;
    d.mDropdownBase->mDimTextOnHover = true;
    d.mDropdownBase->mStringsToStrip.add ("(old)");
    auto* oldLookAndFeel = d.mDropdownLookAndFeel.get();

    auto style = std::make_unique<ZELDD_FlatTextCentered>();
    style->mFont = Fonts::INTERTEXT_BASE();
    style->mTextColour = Colors::YELLOW_100;
    style->mPrefixText = "Mode";
    style->mPrefixColour = Colors::PURPS_200;
    style->mTextJustification = juce::Justification::centredRight;
    style->mArrowButtonStyle = ZELButtonStyle::FlatSVGAlt;
    style->mArrowColours = { Colors::MONO_400, Colors::MONO_000, Colors::PURPS_200, Colors::PURPS_100 };
    style->mLeftArrowIcon = { BinaryData::Dropdown_Left_Medium_svg, (size_t) BinaryData::Dropdown_Left_Medium_svgSize };
    style->mRightArrowIcon = { BinaryData::Dropdown_Right_Medium_svg, (size_t) BinaryData::Dropdown_Right_Medium_svgSize };
    style->mShadowEnabled = false;
    style->mShadowMode = 18;
    style->mPopupOffsetX = 7;
    style->mPopupOffsetY = -3;
    style->mPopupDirection = juce::PopupMenu::Options::PopupDirection::upwards;
    d.mDropdownStyle = std::move (style);
    d.updateFromDropdownStyle();

    EXPECT_NE (d.mDropdownLookAndFeel.get(), oldLookAndFeel);
    EXPECT_EQ (&d.mDropdownBase->getLookAndFeel(), d.mDropdownLookAndFeel.get());

    // The text box is the combo box's first child and must be a ZELLabel.
    auto* textBox = dynamic_cast<ZELLabel*> (d.mDropdownBase->getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    EXPECT_EQ (textBox->getFont(), Fonts::INTERTEXT_BASE());
    EXPECT_EQ (textBox->mTextColour, Colors::YELLOW_100);
    EXPECT_EQ (textBox->mPrefixText, "Mode");
    EXPECT_EQ (textBox->mPrefixColour, Colors::PURPS_200);
    EXPECT_TRUE (textBox->mDarkenOnHover);
    EXPECT_EQ (textBox->mStringsToRemove, juce::StringArray ("(old)"));
    EXPECT_EQ (textBox->getJustificationType(), juce::Justification (juce::Justification::centredRight));
    EXPECT_EQ (textBox->getBounds(), d.mDropdownBase->getLocalBounds());

    for (auto* arrow : { d.mLeftArrow.get(), d.mRightArrow.get() })
    {
        EXPECT_EQ (arrow->getButtonStyleValue(), ZELButtonStyle::FlatSVGAlt);
        EXPECT_EQ (arrow->getButtonStyle().mColours.offHover, Colors::MONO_000);
        EXPECT_FALSE (arrow->getClickingTogglesState());
    }

    EXPECT_EQ (d.mLeftArrow->getButtonStyle().mIcon1.getSvgText(),
               juce::String::fromUTF8 (BinaryData::Dropdown_Left_Medium_svg, BinaryData::Dropdown_Left_Medium_svgSize));
    // The arrows get different recolour targets: 1 for the right arrow and 2 for the left.
    EXPECT_EQ (d.mRightArrow->getButtonStyle().mIcon1.mRecolourTarget, 1);
    EXPECT_EQ (d.mLeftArrow->getButtonStyle().mIcon1.mRecolourTarget, 2);

    EXPECT_FALSE (d.mShadow->isShadowEnabled());
    EXPECT_FALSE (d.mShadow->getHideWhenDisabled());
    EXPECT_EQ (d.mShadow->getShadowMode(), 18);

    // The popup targets the text box's screen area shifted by the style's offsets (7, -3) and
    // opens in the style's direction.
    const auto options = d.mDropdownLookAndFeel->getOptionsForComboBoxPopupMenu (*d.mDropdownBase, *textBox);
    EXPECT_EQ (options.getTargetScreenArea(), textBox->getScreenBounds().translated (7, -3));
    EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::upwards);
    EXPECT_EQ (options.getTargetComponent(), d.mDropdownBase.get());
    // The cast truncates; for example, a width of 104 gives 124.8, so 124.
    EXPECT_EQ (options.getMinimumWidth(), (int) (d.mDropdownBase->getWidth() * 1.2f));
    EXPECT_EQ (options.getStandardItemHeight(), 21);
}

// A new ZELDropdown starts with ZELDD_DarkPrimary and an enabled shadow in mode 10. Its combo box
// takes no focus, is not opaque, is lockable, ticks the sub-menu that holds the selection and has
// no parameter (index -1).
TEST (DropdownStyle, TheDefaultStyleOfANewDropdown)
{
    DropdownRig rig;
    auto& style = *rig.dropdown.mDropdownStyle;
    EXPECT_NE (dynamic_cast<ZELDD_DarkPrimary*> (&style), nullptr);
    EXPECT_EQ (style.mTextInset, 15);
    EXPECT_EQ (style.mTextJustification, (int) juce::Justification::centredLeft);
    EXPECT_EQ (style.mArrowButtonStyle, ZELButtonStyle::FlatSVG);
    EXPECT_EQ (style.mRightArrowIconColourMode, 1);
    EXPECT_TRUE (rig.dropdown.mShadow->isShadowEnabled());
    EXPECT_EQ (rig.dropdown.mShadow->getShadowMode(), 10);
    EXPECT_EQ (rig.dropdown.mRightArrow->getButtonStyle().mIcon1.mRecolourTarget, 1);

    auto& base = *rig.dropdown.mDropdownBase;
    EXPECT_FALSE (base.getWantsKeyboardFocus());
    EXPECT_FALSE (base.isOpaque());
    EXPECT_TRUE (base.mIsLockable);
    EXPECT_TRUE (base.mPropertyLockable);
    EXPECT_TRUE (base.mLockable);
    EXPECT_TRUE (base.mTickSubMenuOfSelection);
    EXPECT_EQ (base.mParameterIndex, -1);
}

} // namespace
