/*
 * Tests the modulation manager against a parameter rig: creating and removing modulation and depth
 * connections, the amounts and depth ranges kept as node properties, the edit events and warnings
 * these produce, and the highlight, matrix and panel states with their listeners. Each test builds
 * a fresh fixture. SetUp wires its manager, logger and test analytics manager into the rig's
 * shared plugin interface for the length of the test, and TearDown unwires them. Tests that need
 * named modulation properties register one more parameter at host index 11.
 */
#include "constants/ZELInterfaceColors.h"
#include "managers/ZELModulationManager.h"
#include "tests/support/TestAnalyticsManager.h"
#include "tests/graph/LogCheck.h"
#include "tests/parameters/ParameterTestRig.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using orveltest::ParameterTestRig;

namespace
{
// Cutoff is the target for refused slots; morph is the target where the starting amount depends on
// the parameter's value.
constexpr int cutoff = 3, morph = 6;

// The test never calls addListener on it, yet it counts notifications, so it must be registered
// through the interface passed to its constructor.
struct HighlightCounter : ZELModulationHighlightState::Listener
{
    using ZELModulationHighlightState::Listener::Listener;
    void modulatorsHighlightStateChanged() override { ++calls; }
    int calls = 0;
};

// Records the order of matrix notifications, so a test can see which calls one selection causes;
// unlike HighlightCounter it is added and removed by hand.
struct MatrixRecorder : ZELModulationMatrixState::Listener
{
    void selectedModulatorChanged() override { calls.push_back ("modulator"); }
    void selectedParameterChanged() override { calls.push_back ("parameter"); }
    std::vector<std::string> calls;
};

class ModulationTest : public ::testing::Test
{
protected:
    // The manager reaches analytics and the logger through the rig's interface, so these pointers
    // decide where its events and warnings land.
    void SetUp() override
    {
        rig.pi.modulationManager = &manager;
        rig.pi.analyticsManager = &analytics;
        rig.pi.logger = &logger;
    }

    // Runs before the members are destroyed, so the interface does not keep addresses of members
    // that are about to go.
    void TearDown() override
    {
        rig.pi.modulationManager = nullptr;
        rig.pi.analyticsManager = nullptr;
        rig.pi.logger = nullptr;
    }

    juce::var property (const juce::String& name) { return rig.node->getPropertyTree().getProperty (name); }

    // Declared first because logger, manager and the derived fixture's parameter are built from
    // &rig.pi, and members are built in declaration order.
    ParameterTestRig rig;
    ZELLogger logger { &rig.pi };
    orveltest::TestAnalyticsManager analytics;
    ZELModulationManager manager { &rig.pi };
};
} // namespace

TEST_F (ModulationTest, ColoursComeFromThePalette)
{
    const auto& colours = manager.getModulatorColours();
    EXPECT_EQ (colours[0], ZELInterfaceDefines::Colors::YELLOW_100);
    EXPECT_EQ (colours[2], ZELInterfaceDefines::Colors::PURPS_200);
    EXPECT_EQ (colours[5], ZELInterfaceDefines::Colors::MONO_400);
}

struct StartCase
{
    float value;
    float amount;
};

void PrintTo (const StartCase& c, std::ostream* os) { *os << "value " << c.value; }

class ModulationStartTest : public ModulationTest,
                            public ::testing::WithParamInterface<StartCase>
{
};

// A new connection records edit event 2 and selects slot 1's modulator.
TEST_P (ModulationStartTest, ANewConnectionStartsWithTheRoomLeftAboveTheValue)
{
    rig.parameter (morph).setValue (GetParam().value);
    manager.createModulationConnection (morph, 1);

    EXPECT_NEAR (manager.getModulationAmount (morph, 1), GetParam().amount, 1.0e-6f);
    EXPECT_EQ (analytics.editEvents, (std::vector<int> { 2 }));
    EXPECT_EQ (manager.getHighlightState().mSelectedModulator, 1);
}

// The expected amounts are 1 - value at 0.9 and 1.0, but 0.25 at 0.5, which is less than the room
// of 0.5 there.
INSTANTIATE_TEST_SUITE_P (Values, ModulationStartTest,
                          ::testing::Values (StartCase { 0.5f, 0.25f }, StartCase { 0.9f, 0.1f }, StartCase { 1.0f, 0.0f }));

// The remembered 0.4 replaces the computed start and survives its first use: at value 0.2 it is
// used as is, and at 1.0, with no room above, it comes back as -0.4.
TEST_F (ModulationTest, ARememberedAmountIsReusedAndFlippedAtTheTop)
{
    manager.mRememberedAmounts[morph] = 0.4f;
    rig.parameter (morph).setValue (0.2f);
    manager.createModulationConnection (morph, 2);
    EXPECT_NEAR (manager.getModulationAmount (morph, 2), 0.4f, 1.0e-6f);

    rig.parameter (morph).setValue (1.0f);
    manager.createModulationConnection (morph, 1);
    EXPECT_NEAR (manager.getModulationAmount (morph, 1), -0.4f, 1.0e-6f);
}

class ModulationBadSlotTest : public ModulationTest,
                              public ::testing::WithParamInterface<int>
{
};

// Both kinds of connection refuse these slots without throwing and leave no trace except a
// warning: no event, no property named after the slot, no selection and no graph connection.
TEST_P (ModulationBadSlotTest, SlotsWithoutAnInputChannelAreRefused)
{
    const int slot = GetParam();

    EXPECT_NO_THROW (manager.createModulationConnection (cutoff, slot));
    EXPECT_NO_THROW (manager.createDepthModulationConnection (cutoff, slot));

    EXPECT_TRUE (analytics.editEvents.empty());
    EXPECT_FALSE (rig.node->getPropertyTree().hasProperty (juce::String (slot)));
    EXPECT_EQ (manager.getHighlightState().mSelectedModulator, -1);
    EXPECT_TRUE (rig.graph.getConnections().empty());
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "from slot " + juce::String (slot) + " refused"));
}

INSTANTIATE_TEST_SUITE_P (Slots, ModulationBadSlotTest, ::testing::Values (0, 3, 7, -2));

/** A parameter whose row names its modulation properties, so that amount and depth range of a
    slot are separate properties (this product's rows leave the names empty). Host index 11. */
class NamedModulationTest : public ModulationTest
{
protected:
    // The base SetUp runs first so the interface is wired before the parameter is registered at
    // index 11.
    void SetUp() override
    {
        ModulationTest::SetUp();
        rig.parameters.setParameter (named, &parameter);
    }

    // Copies cutoff's row and names its properties; the slot number is appended to each name,
    // giving for example "CutoffModAmount1".
    static ZELParamInfo namedInfo()
    {
        auto info = ZELParameters::getParameterInfo (cutoff);
        info.modAmountBaseName = "CutoffModAmount";
        info.modBypassBaseName = "CutoffModBypass";
        info.modBiPolarBaseName = "CutoffModBiPolar";
        info.modRemapSkewBaseName = "CutoffModRemapSkew";
        info.depthModRangeBaseName = "CutoffDepthModRange";
        return info;
    }

    static constexpr int named = 11;
    ZELParameter parameter { named, &rig.pi, namedInfo() };
};

// Removal folds the depth range into the amount: amount 0 plus range 0.3 leaves CutoffModAmount1
// at 0.3 and the range at 0. The result reports the amount before removal (0), depth as (-1, 0.3)
// and hadDepth set.
TEST_F (NamedModulationTest, RemovingAConnectionWithADepthModulatorKeepsTheDepthAsAmount)
{
    // Slot 1 reaches the node's input channel 0; a connection there counts as a depth modulator.
    rig.graph.createAndAddConnection (1, 0, 3, 0, false);
    manager.setModulationAmount (named, 1, 0.0f);
    rig.node->getPropertyTree().setProperty ("CutoffDepthModRange1", 0.3, nullptr);

    const auto removed = manager.removeModulationConnection (named, 1);

    EXPECT_TRUE (removed.hadDepth);
    EXPECT_EQ (removed.amount, 0.0f);
    EXPECT_EQ (removed.depth.first, -1);
    EXPECT_NEAR (removed.depth.second, 0.3f, 1.0e-6f);
    EXPECT_NEAR ((double) property ("CutoffModAmount1"), 0.3, 1.0e-6);
    EXPECT_EQ ((double) property ("CutoffDepthModRange1"), 0.0);
}

// The amount 0.6 moves into the depth range and the amount becomes 0; a depth connection records
// edit event 3 rather than 2.
TEST_F (NamedModulationTest, ADepthConnectionMovesTheAmountIntoTheRange)
{
    manager.setModulationAmount (named, 2, 0.6f);
    manager.createDepthModulationConnection (named, 2);

    EXPECT_EQ (analytics.editEvents, (std::vector<int> { 3 }));
    EXPECT_EQ (manager.getModulationAmount (named, 2), 0.0f);
    EXPECT_NEAR (manager.getDepthModulationRange (named, 2), 0.6f, 1.0e-6f);
}

// At value 0.5 the new amount is 0.25, as in the start cases; removal returns what the slot held
// and resets its bipolar and bypass flags.
TEST_F (NamedModulationTest, RemovalClearsTheSlotAndReturnsWhatItHeld)
{
    parameter.setValue (0.5f);
    manager.createModulationConnection (named, 2);
    manager.setModulationBipolar (named, 2, true);

    const auto removed = manager.removeModulationConnection (named, 2);

    EXPECT_TRUE (removed.valid);
    EXPECT_EQ (removed.slot, 2);
    EXPECT_EQ (removed.parameterIndex, named);
    EXPECT_NEAR (removed.amount, 0.25f, 1.0e-6f);
    EXPECT_TRUE (removed.bipolar);
    EXPECT_FALSE (manager.isModulationBiPolar (named, 2));
    EXPECT_FALSE (manager.isModulationBypassed (named, 2));
}

struct DepthCase
{
    // amount and range are set before the removal; expected is the amount after it.
    float amount, range, expected;
};

void PrintTo (const DepthCase& c, std::ostream* os) { *os << "amount " << c.amount << ", range " << c.range; }

class DepthRemovalTest : public NamedModulationTest,
                         public ::testing::WithParamInterface<DepthCase>
{
};

// The amount and range are added and clamped to [-1, 1] when their signs agree or the amount is 0:
// 0.5 + 0.7 gives 1.0, -0.5 - 0.7 gives -1.0, 0 + 0.3 gives 0.3. With opposite signs, 0.5 and
// -0.2, the amount stays 0.5. The range always ends at 0, and the result pairs the 4 passed in
// with the old range.
TEST_P (DepthRemovalTest, TheAmountAbsorbsTheRangeUnlessTheyPointApart)
{
    const auto& c = GetParam();
    manager.setModulationAmount (named, 1, c.amount);
    rig.node->getPropertyTree().setProperty ("CutoffDepthModRange1", c.range, nullptr);

    const auto result = manager.removeDepthModulationConnection (named, 4, 1);

    EXPECT_NEAR (manager.getModulationAmount (named, 1), c.expected, 1.0e-6f);
    EXPECT_EQ (manager.getDepthModulationRange (named, 1), 0.0f);
    EXPECT_EQ (result.first, 4);
    EXPECT_NEAR (result.second, c.range, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Rule, DepthRemovalTest,
                          ::testing::Values (DepthCase { 0.5f, -0.2f, 0.5f }, DepthCase { 0.5f, 0.7f, 1.0f },
                                             DepthCase { 0.0f, 0.3f, 0.3f }, DepthCase { -0.5f, -0.7f, -1.0f }));

TEST_F (ModulationTest, NewConnectionsAreAcceptableOnlyForExistingNodes)
{
    // Morph (6) is one of the rig's parameters; 42 lies past its eleven rows.
    EXPECT_TRUE (manager.isNewModConnectionAcceptable (morph, 1));
    EXPECT_FALSE (manager.isNewModConnectionAcceptable (42, 1));
}

TEST_F (ModulationTest, APresetLoadResetsTheHighlightAndTellsItsListeners)
{
    HighlightCounter listener (&rig.pi);
    manager.getHighlightState().setSelectedModulator (2);
    ASSERT_EQ (listener.calls, 1);

    // The reset arrives as a posted message, so it is seen only after pumping. It clears the
    // highlighted and default-highlighted modulators but keeps the selection.
    rig.pi.messageManager->postMessage ("PRESET_LOAD_FINISHED");
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.calls == 2; }));

    const auto& state = manager.getHighlightState();
    EXPECT_EQ (state.mHighlightedModulator, -1);
    EXPECT_EQ (state.mDefaultHighlightedModulator, -1);
    EXPECT_EQ (state.mSelectedModulator, 2);
}

TEST_F (ModulationTest, HighlightChangesFollowTheirRules)
{
    HighlightCounter listener (&rig.pi);
    auto& state = manager.getHighlightState();

    state.setSelectedModulator (2);
    state.setSelectedModulator (2); // unchanged: nothing told
    EXPECT_EQ (listener.calls, 1);

    // Unhighlighting 5, which is not the highlighted modulator, leaves the highlight at -1.
    state.unhighlightModulator (5);
    EXPECT_EQ (state.mHighlightedModulator, -1);

    state.mDefaultHighlightedModulator = 3;
    // Sanitizing with 3, the default-highlighted modulator, clears the default but keeps selection
    // 2. Together with the unhighlight this raises the count from 1 to 3.
    state.sanitizeModulationHighlightState (3);
    EXPECT_EQ (state.mDefaultHighlightedModulator, -1);
    EXPECT_EQ (state.mSelectedModulator, 2);
    EXPECT_EQ (listener.calls, 3);
}

TEST_F (ModulationTest, MatrixSelectionsReplaceEachOther)
{
    MatrixRecorder recorder;
    auto& matrix = manager.getMatrixState();
    matrix.addListener (&recorder);
    const juce::Rectangle<float> bounds (10, 20, 30, 40), row (0, 0, 200, 5);

    matrix.setSelectedModulator (1, bounds, {});
    // Selecting a parameter clears the selected modulator, which sends a second "modulator"
    // notification before "parameter".
    matrix.setSelectedParameter (3, bounds, row);
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "modulator", "modulator", "parameter" }));
    EXPECT_EQ (matrix.mSelectedModulator, -1);
    // The row bounds take x and width from the row and y and height from the selection bounds: (0,
    // 20, 200, 40).
    EXPECT_EQ (matrix.mParameterRowBounds, juce::Rectangle<float> (0, 20, 200, 40));

    recorder.calls.clear();
    matrix.setSelectedParameter (3, bounds, row);
    EXPECT_TRUE (recorder.calls.empty());

    // Once the stored selection bounds are cleared, the same selection notifies again, so the
    // bounds are part of the unchanged check.
    matrix.mSelectionBounds = {};
    matrix.setSelectedParameter (3, bounds, row);
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "parameter" }));

    matrix.mAwaitingSelection = true;
    // Deselecting the modulator with -1 does not clear the awaiting flag.
    matrix.setSelectedModulator (-1, bounds, {});
    EXPECT_TRUE (matrix.mAwaitingSelection);
    matrix.removeListener (&recorder);
}

TEST_F (ModulationTest, TheQuickViewIsNeverOpenedWithoutAModulator)
{
    struct Watcher : ZELMessageListener
    {
        using ZELMessageListener::ZELMessageListener;
        void messageReceived (const ZELMessage*) override { ++received; }
        int received = 0;
    } watcher (&rig.pi);
    watcher.listenToMessage ("SHOW_MODULATOR_QUICK_VIEW");

    auto& panel = manager.getPanelState();
    panel.mPanelModulators.add (1);
    panel.mOpenPanelModulator = 2;
    // Neither a connection from morph's slot 1, while panel 2 is open, nor one from parameter -1
    // posts the quick-view message.
    panel.openModPanelFromConnectionIfPossible (morph, 1);
    panel.openModPanelFromConnectionIfPossible (-1, 1);

    orveltest::pumpMessages (20);
    EXPECT_EQ (watcher.received, 0);
}
