#pragma once

#include "platform/ZELDisplayConnection.h"
#include "processor/ZELProcessorBase.h"

/** The class the host's plug-in factory creates. */
class OrvelFilterAudioProcessor : public ZELProcessorBase
{
public:
    OrvelFilterAudioProcessor() { unlockMessageThreadForLifecycle(); }

    // Held until the last base is gone; see lockMessageThreadForLifecycle.
    ~OrvelFilterAudioProcessor() override { lockMessageThreadForLifecycle(); }

    /** The editor comes with the editor views; until then there is none (hasEditor is false).
        Whatever editor is made here opens the X display first: nothing else may. */
    juce::AudioProcessorEditor* createEditor() override
    {
        ZELDisplayConnection::openForEditor();
        return nullptr;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelFilterAudioProcessor)
};
