#pragma once

#include "parameters/ZELParameterManagerInterface.h"
#include "tests/support/RecordingProcessor.h"
#include "ui/controls/ZELButton.h"

namespace orveltest
{
constexpr int dryWetIndex = 2;

/** The real processor, a button bound to nothing yet, and a log of everything in order: fades,
    the host's gestures and values, property writes and the handlers. */
struct ButtonRig : juce::ValueTree::Listener
{
    ButtonRig()
    {
        content.setSize (120, 60);
        content.addAndMakeVisible (button);
        button.setBounds (20, 18, 80, 24);
        nodeTree().addListener (this);
        button.onClick = [this] { log().add ("onClick"); };
    }

    ~ButtonRig() override { nodeTree().removeListener (this); }

    juce::StringArray& log() { return recorded.log; }
    juce::ValueTree& nodeTree() { return recorded.processor.getParameterManagerInterface()->getNodeValueTree (3); }
    ZELParameter& parameter (int index) { return *recorded.processor.getParameterManagerInterface()->getParameterForID (index); }

    void bindToDryWetAtZero()
    {
        parameter (dryWetIndex).setValueNotifyingHost (0.0f);
        button.connectToParameter (dryWetIndex);
    }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        log().add ("write " + property.toString() + "=" + tree.getProperty (property).toString());
    }

    orveltest::RecordedProcessor recorded;
    juce::Component content;
    ZELButton button { &recorded.recorder };
};

} // namespace orveltest
