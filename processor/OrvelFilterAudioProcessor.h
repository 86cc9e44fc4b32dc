#pragma once

#include "windowing/ZELDisplayConnection.h"
#include "processor/ZELProcessorBase.h"
#include "ui/views/OrvelFilterAudioProcessorEditor.h"

/** The class the host's plug-in factory creates. Its destructor stops the background work
    before any base destructor runs (see ZELProcessorManagers::stopBackgroundWork); a class
    derived from it (a test's) calls stopBackgroundWork first in its own destructor. */
class OrvelFilterAudioProcessor : public ZELProcessorBase
{
public:
    OrvelFilterAudioProcessor() { unlockMessageThreadForLifecycle(); }

    ~OrvelFilterAudioProcessor() override
    {
        // Held until the last base is gone; see lockMessageThreadForLifecycle.
        lockMessageThreadForLifecycle();

        // Before any base destructor: the update check may still run on a pool thread.
        stopBackgroundWork();
    }

    /** The editor opens the X display first: nothing else may. */
    juce::AudioProcessorEditor* createEditor() override
    {
        ZELDisplayConnection::openForEditor();
        return new OrvelFilterAudioProcessorEditor (*this, this);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelFilterAudioProcessor)
};
