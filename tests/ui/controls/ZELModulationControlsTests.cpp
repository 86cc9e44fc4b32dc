// The modulation controls with a graph that reports a modulator connected to every parameter
// (this product has no modulation source, so only such a graph reaches them): the modulation
// slider's menu and its panel and matrix choices, the renderer that binds a slider to the
// displayed slot, the drop layer that carries a renderer, and the readout slider's layer.
#include "tests/ui/controls/KnobTestSupport.h"
#include "tests/support/ServiceTestProcessor.h"
#include "ui/controls/ZELModulationContainer.h"
#include "ui/controls/ZELModulationRenderer.h"
#include "ui/controls/ZELValueReadoutSlider.h"

namespace test_zel_modulation_controls_tests
{
namespace
{
// Parameter indices on the test processor; the matrix messages below report cutoff as "selected
// 3".
constexpr int cutoffIndex = 3, morphIndex = 6;

// Builds a one-click press at the component's centre with the given modifiers, with the component
// as both event component and originator, so handlers can be called directly without a window.
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods)
{
    const auto centre = component.getLocalBounds().toFloat().getCentre();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false };
}

/** Records the bus messages it hears with their first two arguments and the matrix state's
    selected parameter at the moment each arrives. */
struct MatrixBus : ZELMessageListener
{
    MatrixBus (ZELProcessorInterface* processorInterface, ZELModulationMatrixState& matrixToWatch)
        : ZELMessageListener (processorInterface),
          matrix (matrixToWatch)
    {
        // Only these two message IDs are recorded; other traffic on the bus is ignored.
        for (const auto* id : { "OPEN_MOD_MATRIX", "SHOW_MODULATOR_QUICK_VIEW" })
            listenToMessage (id);
    }

    void messageReceived (const ZELMessage* message) override
    {
        // The matrix state is read as each message arrives, so an entry shows whether the
        // parameter was selected before the message went out. Empty values leave the run of spaces
        // seen in the expected entries.
        heard.add (message->id + " " + message->value1.toString() + " " + message->value2.toString() + " selected "
                   + juce::String (matrix.mSelectedParameter));
    }

    ZELModulationMatrixState& matrix;
    juce::StringArray heard;
};

/** A Gear container on cutoff whose modulation slider shows slot 0. */
class ModulationControls : public orveltest::KnobContainerTest
{
protected:
    // Slot 0 is selected before connecting, so the modulation slider starts on slot 0.
    ModulationControls()
    {
        modulation().getHighlightState().setSelectedModulator (0);
        unit.connectToParameter (cutoffIndex);
    }

    ZELModulationManager& modulation() { return *recorded.processor.getModulationManager(); }
    ZELModulationSlider& slider() { return *unit.mModSlider; }

    /** Opens the slider's menu with a right click; the menu seam answers with choice. */
    juce::String openSliderMenu()
    {
        // Clearing first means only this right click's menu is returned, so a test can open the
        // menu several times.
        menus.clear();
        slider().mouseDown (pressOn (slider(), juce::ModifierKeys::rightButtonModifier));
        return menus.isEmpty() ? juce::String() : menus[0];
    }

    // Members initialize in declaration order, and unit takes connected's address, so connected
    // must stay declared above it.
    orveltest::ConnectedInterface connected { recorded.processor, recorded.log };
    ZELKnobContainer unit { &connected };
    MatrixBus bus { &recorded.processor, modulation().getMatrixState() };
};

//==============================================================================
struct PanelItemsCase
{
    const char* name;
    juce::Array<int> panels; // the modulators the panel state lists
    bool depth; // the connection's depth is modulated
    const char* tail; // the menu after "Remove: "
};

// Panel entries follow a separator only when listed. "Show modulator panel" needs slot 0, the
// slider's slot, so slot 1 adds nothing. "Show depth mod panel" needs -1 and a modulated depth,
// which also turns "Add depth mod" into "Remove Depth Mod: ".
const PanelItemsCase panelItemsCases[] = {
    { "NoPanels", {}, false, "|Add depth mod" },
    { "TheSlotsPanel", { 0 }, false, "|Add depth mod||Show modulator panel" },
    { "AnotherSlotsPanel", { 1 }, false, "|Add depth mod" },
    { "TheDepthModulatorWithoutDepth", { -1 }, false, "|Add depth mod" },
    { "BothPanelsWithDepth", { 0, -1 }, true, "|Remove Depth Mod: ||Show modulator panel|Show depth mod panel" },
    { "OnlyTheDepthPanel", { -1 }, true, "|Remove Depth Mod: ||Show depth mod panel" },
};

class SliderMenuPanels : public ModulationControls
    , public ::testing::WithParamInterface<PanelItemsCase>
{
};

TEST_P (SliderMenuPanels, OffersThePanelsTheStateListsAfterASeparator)
{
    const auto& c = GetParam();
    ASSERT_TRUE (slider().isVisible());
    ASSERT_EQ (slider().mModulatorSlot, 0);
    // The panel list and depth flag are set before opening, since the menu is built from them on
    // the right click.
    modulation().getPanelState().mPanelModulators = c.panels;
    connected.graph.depth = c.depth;

    EXPECT_EQ (openSliderMenu(), "Set bipolar|Set bypassed||Remove: " + juce::String (c.tail));
}

INSTANTIATE_TEST_SUITE_P (Panels, SliderMenuPanels, ::testing::ValuesIn (panelItemsCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST_F (ModulationControls, APanelChoiceAsksForThePanelOnlyWhenTheGraphHasTheSourceNode)
{
    modulation().getPanelState().mPanelModulators = { 0, -1 };
    connected.graph.depth = true;
    // The chooser answers 8 whenever the modulator panel entry is offered.
    choice = [] (const juce::StringArray& items)
    { return items.contains ("Show modulator panel") ? 8 : 0; };

    // The entry is offered here too, but with no source node the choice sends no message.
    openSliderMenu(); // no modulation source node: nothing to show
    EXPECT_TRUE (bus.heard.isEmpty());

    auto* sourceNode = recorded.processor.getAudioGraphManagerInterface()->getNodeProcessor (3);
    // Giving the graph a source node lets the same choice send the quick-view message.
    connected.graph.modulationSourceNode = sourceNode;
    openSliderMenu();
    // The third open answers 9; per the expected messages, this sends -1 as the modulator.
    choice = [] (const juce::StringArray&)
    { return 9; };
    openSliderMenu();

    // A panel choice leaves the matrix selection at -1.
    EXPECT_EQ (bus.heard, juce::StringArray ({ "SHOW_MODULATOR_QUICK_VIEW 0 1 selected -1", "SHOW_MODULATOR_QUICK_VIEW -1 1 selected -1" }));
}

TEST_F (ModulationControls, ViewInModMatrixSelectsTheParameterBeforeAskingForTheMatrix)
{
    // The flag adds "View in Mod Matrix" between its own separators; it is cleared again after the
    // menu has been answered.
    modulation().mModMatrixEnabled = true;
    choice = [] (const juce::StringArray& items)
    { return items.contains ("View in Mod Matrix") ? 5 : 0; };

    EXPECT_EQ (openSliderMenu(), "Set bipolar|Set bypassed||View in Mod Matrix||Remove: |Add depth mod");
    modulation().mModMatrixEnabled = false;

    // The entry already shows parameter 3 selected, so the selection is made before
    // OPEN_MOD_MATRIX is sent.
    EXPECT_EQ (bus.heard, juce::StringArray ("OPEN_MOD_MATRIX   selected 3"));
    EXPECT_EQ (modulation().getMatrixState().mSelectedParameter, cutoffIndex);
}

//==============================================================================
/** A renderer over a modulation slider and a companion it hides, on the connected graph. */
class Renderer : public ModulationControls
{
protected:
    // The companion starts visible, so each test can see the renderer hide it.
    Renderer() { companion.setVisible (true); }

    ZELModulationSlider drivenSlider { &connected, nullptr };
    juce::Component companion;
    // Declared after the slider and companion, whose addresses it takes.
    ZELModulationRenderer renderer { &connected, &drivenSlider, &companion };
};

TEST_F (Renderer, ShowsNoParameterUntilGivenOne)
{
    // With no mParameterIndex set, updating must leave both the slot and the companion alone.
    drivenSlider.mModulatorSlot = 4;
    renderer.updateModulationState();

    EXPECT_EQ (drivenSlider.mModulatorSlot, 4);
    EXPECT_TRUE (companion.isVisible());
}

struct RendererCase
{
    const char* name;
    int highlighted, selected;
    bool connectedGraph;
    int slot;
};

// A highlighted modulator wins over the selected one. -1 in both, or a graph without the
// connection, leaves slot -1.
const RendererCase rendererCases[] = {
    { "SelectedSlot", -1, 2, true, 2 },
    { "HighlightBeforeSelection", 5, 2, true, 5 },
    { "NothingHighlightedOrSelected", -1, -1, true, -1 },
    { "NoConnectionInTheGraph", -1, 2, false, -1 },
};

class RendererSlots : public Renderer
    , public ::testing::WithParamInterface<RendererCase>
{
};

TEST_P (RendererSlots, BindsTheSliderToTheDisplayedSlotsAmountAndHidesTheCompanion)
{
    const auto& c = GetParam();
    auto& highlight = modulation().getHighlightState();
    highlight.mHighlightedModulator = c.highlighted;
    highlight.mSelectedModulator = c.selected;

    // A renderer on the recorded processor rather than the connected interface, used for the case
    // with no connection in the graph.
    ZELModulationRenderer onRealGraph (&recorded.processor, &drivenSlider, &companion);
    auto& used = c.connectedGraph ? renderer : onRealGraph;
    used.mParameterIndex = cutoffIndex;
    // Slot 7 matches no case, so each result proves the update wrote the slot.
    drivenSlider.mModulatorSlot = 7;
    used.updateModulationState();

    EXPECT_EQ (drivenSlider.mModulatorSlot, c.slot);
    EXPECT_FALSE (companion.isVisible());

    const auto& info = recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffIndex)->getParamInfo();

    // With no slot, the slider is left unbound: no property ID and no node IDs.
    if (c.slot < 0)
    {
        EXPECT_TRUE (drivenSlider.mPropertyID.isNull());
        EXPECT_TRUE (drivenSlider.mNodeIDs.isEmpty());
        return;
    }

    // Bound: the property is the parameter's mod amount for the shown slot, on the parameter's own
    // node.
    EXPECT_EQ (drivenSlider.mPropertyID, info.getModIdentifier (ZELParamInfo::ModAmount, c.slot));
    EXPECT_EQ (drivenSlider.mNodeIDs, juce::Array<int> { info.nodeId });

    // Bound: the slider's double click clears the slot's amount on the node.
    modulation().setModulationAmount (cutoffIndex, c.slot, 0.6f);
    drivenSlider.mouseDoubleClick (pressOn (drivenSlider, {}));
    EXPECT_EQ (modulation().getModulationAmount (cutoffIndex, c.slot), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Highlights, RendererSlots, ::testing::ValuesIn (rendererCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST_F (Renderer, TheDropLayerShowsAndUpdatesItsRendererWithTheHighlight)
{
    ZELModulationContainer layer (&connected);
    layer.setBounds (0, 0, 80, 20);
    auto owned = std::make_unique<ZELModulationRenderer> (&connected, &drivenSlider, &companion);
    owned->mParameterIndex = cutoffIndex;
    auto* shown = owned.get();

    modulation().getHighlightState().mSelectedModulator = -1;
    layer.setRenderer (std::move (owned));
    // The layer adopts the renderer as a child and sizes it to its own bounds.
    EXPECT_EQ (shown->getParentComponent(), &layer);
    EXPECT_EQ (shown->getBounds(), layer.getLocalBounds());
    EXPECT_FALSE (shown->isVisible()); // no parameter: nothing shown, nothing updated
    EXPECT_TRUE (companion.isVisible());

    layer.setParameter (recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffIndex));
    // The change reaches the renderer through the message loop, so the test pumps messages until
    // it shows.
    modulation().getHighlightState().setSelectedModulator (3); // told through the highlight state
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                               { return shown->isVisible(); }));
    EXPECT_EQ (drivenSlider.mModulatorSlot, 3);
    EXPECT_FALSE (companion.isVisible());

    // The renderer keeps filling the layer when the layer is resized.
    layer.setSize (120, 30);
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));

    // Shown again so the next calls reveal whether a connection change reaches the renderer.
    companion.setVisible (true);
    // Connection changes are matched by the parameter's property name, so morph's change leaves
    // the cutoff layer untouched.
    layer.modulatorConnectionChanged ("ZELOrvelFilterNode_Main_Morph", 3); // another parameter's: ignored
    EXPECT_TRUE (companion.isVisible());
    layer.modulatorConnectionChanged ("ZELOrvelFilterNode_Main_Cutoff", 3);
    EXPECT_FALSE (companion.isVisible());

    layer.setParameter (nullptr); // unbound: the highlight no longer reaches it
    companion.setVisible (true);
    modulation().getHighlightState().setSelectedModulator (1);
    // Fifty rounds of messages give any pending update the chance to arrive; the slot must still
    // be 3.
    orveltest::pumpMessages (50);
    EXPECT_TRUE (companion.isVisible());
    EXPECT_EQ (drivenSlider.mModulatorSlot, 3);
}

//==============================================================================
TEST_F (ModulationControls, AReadoutBoundToAParameterLiesUnderItsModulationLayer)
{
    ZELValueReadoutSlider readout (&recorded.processor);
    readout.setBounds (0, 0, 90, 16);
    readout.setVisible (true);
    // The readout builds its modulation layer up front but keeps it out of its children until it
    // is bound to a parameter.
    auto* layer = readout.mModulationContainer.get();
    ASSERT_NE (layer, nullptr);
    EXPECT_TRUE (layer->mOpenModMatrixOnDrop);
    EXPECT_EQ (layer->getParentComponent(), nullptr); // not for a property

    readout.connectToParameter (cutoffIndex);
    auto* cutoff = recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffIndex);
    EXPECT_EQ (layer->mParameter, cutoff);
    EXPECT_EQ (layer->getParentComponent(), &readout);
    EXPECT_TRUE (layer->isVisible());
    EXPECT_EQ (layer->getBounds(), readout.getLocalBounds());

    // An ordinary click reaches the readout's slider, a Command-click the layer.
    const juce::Point<int> middle (45, 8);
    EXPECT_EQ (readout.getComponentAt (middle), &readout.mSlider);
    // Hit testing here reads the global current modifiers rather than an event, so the test sets
    // them directly.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    EXPECT_EQ (readout.getComponentAt (middle), layer);

    // A Command-click on the layer asks for the matrix with cutoff already selected.
    layer->mouseDown (pressOn (*layer, juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (bus.heard, juce::StringArray ("OPEN_MOD_MATRIX   selected 3"));
    // currentModifiers is global, so it is cleared before the rest of the test runs.
    juce::ModifierKeys::currentModifiers = {};

    readout.connectToParameter (morphIndex); // rebinding moves the layer to the new parameter
    EXPECT_EQ (layer->mParameter, recorded.processor.getParameterManagerInterface()->getParameterForID (morphIndex));
    // Command alone, with no button flag, still selects the newly bound parameter.
    layer->mouseDown (pressOn (*layer, juce::ModifierKeys (juce::ModifierKeys::commandModifier)));
    EXPECT_EQ (modulation().getMatrixState().mSelectedParameter, morphIndex);
}
} // namespace
} // namespace test_zel_modulation_controls_tests
