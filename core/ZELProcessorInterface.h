#pragma once

// Declarations only: this header is included nearly everywhere, and most of those files need
// nothing of JUCE's audio processors.
namespace juce
{
class AudioProcessor;
}

class ZELProcessorSettings;
class ZELActionableIssueManager;
class ZELAudioGraphManagerInterface;
class ZELGlobalInfoInterface;
class ZELMessageManagerInterface;
class ZELModulationManager;
class ZELParameterManagerInterface;
class ZELPresetManagerInterface;
class ZELRequestManagerInterface;
class ZELAnalyticsManagerInterface;
class ZELSessionInfo;
class ZELThreadPoolManagerInterface;
class ZELGlobalFormatManager;
class ZELLogger;
class ZELLoggerStream;

/** The one handle every component of an instance receives: the way to the instance's services
    and to the processor-level controls. Nothing behind it is a singleton but the audio-format
    manager, whose list of formats the process's instances share. The getters return
    non-owning pointers; a service that is not built yet (or no longer) reads as null.

    Threads, method by method:
    - The service getters (getProcessor ... getLogger): any thread. The pointers are fixed from
      the end of the instance's construction to the start of its destruction, which both run on
      one thread with nothing else running: the processor stops its background jobs before any
      of its destructors goes on (ZELProcessorManagers::stopBackgroundWork). What a service
      allows on which thread its own class says.
    - getLogStream: any thread; the log serialises its writers.
    - fadeIn, waitForFadeout: any thread, without a lock (the audio thread takes the fade's
      requests at its next block); the wait only happens on the message thread (ZELScopedFade
      uses both around whole-state changes).
    - getCurrentCPUUsage, setCPUProfilingActive: any thread; the audio callback measures.
    - getLastBPM: any thread; the tempo the audio callback saw last.
    - didTimelineJustSkip: the audio thread, during a block: whether this block found a jump.
    - performGlobalSessionStartActions: any thread; runs once per instance.
    - setIsLimiterOn, setShouldOutputMidiFromGraph: any thread; the next audio block follows. */
class ZELProcessorInterface
{
public:
    virtual ~ZELProcessorInterface() = default;

    virtual juce::AudioProcessor* getProcessor() = 0;
    virtual ZELProcessorSettings* getProcessorSettings() = 0;
    virtual ZELActionableIssueManager* getActionableIssueManager() = 0;
    virtual ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() = 0;
    virtual ZELGlobalInfoInterface* getGlobalInfo() = 0;
    virtual ZELMessageManagerInterface* getMessageManagerInterface() = 0;
    virtual ZELModulationManager* getModulationManager() = 0;
    virtual ZELParameterManagerInterface* getParameterManagerInterface() = 0;
    virtual ZELPresetManagerInterface* getPresetManagerInterface() = 0;
    virtual ZELRequestManagerInterface* getRequestManagerInterface() = 0;
    virtual ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() = 0;
    virtual ZELSessionInfo* getSessionInfo() = 0;
    virtual ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() = 0;
    virtual ZELGlobalFormatManager* getGlobalFormatManager() = 0;
    virtual ZELLogger* getLogger() = 0;
    virtual ZELLoggerStream getLogStream() = 0;

    virtual void fadeIn() = 0;
    virtual void waitForFadeout() = 0;
    virtual float getCurrentCPUUsage() = 0;
    virtual void setCPUProfilingActive (bool shouldBeActive) = 0;
    virtual float getLastBPM() = 0;
    virtual bool didTimelineJustSkip() = 0;
    virtual void performGlobalSessionStartActions() = 0;
    virtual void setIsLimiterOn (bool isOn) = 0;
    virtual void setShouldOutputMidiFromGraph (bool shouldOutput) = 0;
};

/** Base of every component that reaches the instance's services. The processor outlives every
    holder, so the pointer never dangles while a holder exists. */
class ZELProcessorAccess
{
public:
    explicit ZELProcessorAccess (ZELProcessorInterface* processorInterface)
        : mProcessorInterface (processorInterface) {}

protected:
    ZELProcessorInterface* const mProcessorInterface;
};
