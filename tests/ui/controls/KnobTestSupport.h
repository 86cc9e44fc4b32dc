#pragma once

#include "constants/ZELParameterIdentifiers.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"
#include "tests/ui/toolkit/MenuPresenterTestSupport.h"

#include <gtest/gtest.h>

namespace orveltest
{
/** The processor's graph, except that it reports a modulator connection into every parameter
    channel (and none into the channels themselves when depth is false), so that the modulation
    display of a container shows as it would with a modulator connected; given a node, it names
    that node as the modulation source (id -1). */
class ConnectedGraph : public ZELAudioGraphManagerInterface
{
public:
    explicit ConnectedGraph (ZELAudioGraphManagerInterface& realGraph) : real (realGraph) {}

    bool connectionExists (int, int, int, int) override { return true; }
    bool destinationContainsAnyConnections (int, int) override { return depth; }

    ZELProcessorNodeBase* getNodeProcessor (int node) override
    {
        return node == -1 && modulationSourceNode != nullptr ? modulationSourceNode : real.getNodeProcessor (node);
    }
    const juce::Array<ZELProcessorNodeBase*>& getNodeProcessors() override { return real.getNodeProcessors(); }
    void createAndAddConnection (int a, int b, int c, int d, bool s) override { real.createAndAddConnection (a, b, c, d, s); }
    void findAndRemoveConnection (int a, int b, int c, int d, bool s) override { real.findAndRemoveConnection (a, b, c, d, s); }
    bool sourceHasConnectionToDestination (int a, int b) override { return real.sourceHasConnectionToDestination (a, b); }
    void removeAllConnectionsToDestination (int a, int b) override { real.removeAllConnectionsToDestination (a, b); }
    int getSourceNodeToDestination (int a, int b) override { return real.getSourceNodeToDestination (a, b); }
    void setNodeBypassed (int node, bool bypassed) override { real.setNodeBypassed (node, bypassed); }
    bool getNodeBypassed (int node) override { return real.getNodeBypassed (node); }
    ZELProcessorGroup* getProcessorGroup (int index) override { return real.getProcessorGroup (index); }
    ZELProcessorGroupBank* getProcessorGroupBank (int index) override { return real.getProcessorGroupBank (index); }
    juce::ValueTree getConnectionsValueTree (juce::String type) override { return real.getConnectionsValueTree (type); }
    void setConnectionsValueTree (juce::ValueTree tree) override { real.setConnectionsValueTree (tree); }
    void setRebuildGraphOnChange (bool rebuild) override { real.setRebuildGraphOnChange (rebuild); }
    void resetGraph() override { real.resetGraph(); }
    void prepareNode (int node) override { real.prepareNode (node); }
    void releaseNode (int node) override { real.releaseNode (node); }
    bool isGraphPrepared() override { return real.isGraphPrepared(); }
    void rebuildGraph() override { real.rebuildGraph(); }
    void notifyLatencyChangeInGraphNode() override { real.notifyLatencyChangeInGraphNode(); }
    bool didAnyNodeLatencyChanged() const override { return real.didAnyNodeLatencyChanged(); }
    void addGraphListener (GraphListener* listener) override { real.addGraphListener (listener); }
    void removeGraphListener (GraphListener* listener) override { real.removeGraphListener (listener); }

    ZELAudioGraphManagerInterface& real;
    bool depth = false;
    ZELProcessorNodeBase* modulationSourceNode = nullptr; // what the graph names as node -1
};

/** The recording interface with the connected graph in front of the real one. */
class ConnectedInterface : public FadeRecordingInterface
{
public:
    using FadeRecordingInterface::FadeRecordingInterface;

    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return &graph; }

    ConnectedGraph graph { *real.getAudioGraphManagerInterface() };
};

/** Drags and wheel turns through a component's peer, as JUCE's X11 event handler sends them:
    the modifier keys go to ModifierKeys::currentModifiers first (JUCE reads a mouse event's keys
    there). Event times never go back, even across instances (JUCE would count a click as the
    second of a double click): each event is 20 ms after the previous one and never before now;
    separate clicks are a second apart. Message thread only. */
class PeerPointer
{
public:
    void press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {}, bool rightButton = false)
    {
        send (target, position, keys.withoutMouseButtons());
        send (target, position, keys.withoutMouseButtons().withFlags (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                                                  : juce::ModifierKeys::leftButtonModifier));
    }

    /** A press and a release at the target's centre, a second after the previous event. */
    void click (juce::Component& target, juce::ModifierKeys keys = {}, bool rightButton = false)
    {
        lastTime() += 1000;
        const auto centre = target.getLocalBounds().toFloat().getCentre();
        press (target, centre, keys, rightButton);
        release (target, centre);
    }

    /** Two left clicks at the target's centre, 40 ms apart. */
    void doubleClick (juce::Component& target, juce::ModifierKeys keys = {})
    {
        lastTime() += 1000;
        const auto centre = target.getLocalBounds().toFloat().getCentre();

        for (int i = 0; i < 2; ++i)
        {
            press (target, centre, keys);
            release (target, centre);
        }
    }

    /** Moves with the left button held, in steps of the given size along y (down positive). */
    void dragBy (juce::Component& target, juce::Point<float> from, float distance, int steps, juce::ModifierKeys keys = {})
    {
        for (int i = 1; i <= steps; ++i)
            send (target, from.translated (0.0f, distance * (float) i / (float) steps),
                  keys.withoutMouseButtons().withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::Point<float> position)
    {
        send (target, position, {});
        juce::ModifierKeys::currentModifiers = {};
    }

    void wheel (juce::Component& target, juce::Point<float> position, float deltaY, bool reversed = false, juce::ModifierKeys keys = {})
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::ModifierKeys::currentModifiers = keys;
        juce::MouseWheelDetails details { 0.0f, deltaY, reversed, false, false };
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer->getComponent().getLocalPoint (&target, position),
                                nextTime(), details);
    }

    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->getComponent().getLocalPoint (&target, position),
                                modifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, nextTime());
    }

private:
    static juce::int64& lastTime()
    {
        static juce::int64 time = 0;
        return time;
    }

    static juce::int64 nextTime()
    {
        lastTime() = juce::jmax (lastTime() + 20, juce::Time::currentTimeMillis());
        return lastTime();
    }
};

/** A real processor whose host recorder logs begin/value/end, a container on it, and the menu
    seam recording every menu's items and answering with choice(). */
class KnobContainerTest : public ::testing::Test
{
protected:
    KnobContainerTest()
    {
        answerMenusAtOnce ([this] (const juce::PopupMenu& menu, const ZELMenuPresenter::Placement&)
                           {
                               juce::StringArray items;

                               for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                                   items.add (it.getItem().text);

                               menus.add (items.joinIntoString ("|"));
                               return choice (items); });
    }

    void TearDown() override
    {
        ZELMenuPresenter::presentForTests = nullptr;
        ZELDropdownBase::parameterMenuHook = nullptr;
        juce::ModifierKeys::currentModifiers = {};
    }

    ZELParameter& parameter (int index) { return *recorded.processor.getParameterManagerInterface()->getParameterForID (index); }

    RecordedProcessor recorded;
    juce::StringArray menus;
    std::function<int (const juce::StringArray&)> choice = [] (const juce::StringArray&) { return 0; };
};
} // namespace orveltest
