/*
 * Test doubles around the real OrvelFilterAudioProcessor that write into one shared StringArray.
 * FadeRecordingInterface passes every interface call on to the wrapped processor and logs the two
 * fade calls first. HostRecorder logs the parameter notifications the processor sends its
 * listeners. RecordedProcessor owns the processor, the log and both recorders, and wires the host
 * recorder in for its lifetime. Fade calls and host notifications therefore appear in one log, in
 * the order they happen.
 */
#pragma once

#include "processor/OrvelFilterAudioProcessor.h"

namespace orveltest
{
/** A processor interface in front of a real processor: every service is the processor's own,
    and the fade calls are written into a log before they are passed on. */
class FadeRecordingInterface : public ZELProcessorInterface
{
public:
    // Only references are kept: the processor and log must outlive this object, as
    // RecordedProcessor's members do.
    FadeRecordingInterface (ZELProcessorInterface& realProcessor, juce::StringArray& logToUse)
        : real (realProcessor), log (logToUse) {}

    juce::AudioProcessor* getProcessor() override { return real.getProcessor(); }
    ZELProcessorSettings* getProcessorSettings() override { return real.getProcessorSettings(); }
    ZELActionableIssueManager* getActionableIssueManager() override { return real.getActionableIssueManager(); }
    ZELAudioGraphManagerInterface* getAudioGraphManagerInterface() override { return real.getAudioGraphManagerInterface(); }
    ZELGlobalInfoInterface* getGlobalInfo() override { return real.getGlobalInfo(); }
    ZELMessageManagerInterface* getMessageManagerInterface() override { return real.getMessageManagerInterface(); }
    ZELModulationManager* getModulationManager() override { return real.getModulationManager(); }
    ZELParameterManagerInterface* getParameterManagerInterface() override { return real.getParameterManagerInterface(); }
    ZELPresetManagerInterface* getPresetManagerInterface() override { return real.getPresetManagerInterface(); }
    ZELRequestManagerInterface* getRequestManagerInterface() override { return real.getRequestManagerInterface(); }
    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return real.getAnalyticsManagerInterface(); }
    ZELSessionInfo* getSessionInfo() override { return real.getSessionInfo(); }
    ZELThreadPoolManagerInterface* getThreadPoolManagerInterface() override { return real.getThreadPoolManagerInterface(); }
    ZELGlobalFormatManager* getGlobalFormatManager() override { return real.getGlobalFormatManager(); }
    ZELLogger* getLogger() override { return real.getLogger(); }
    ZELLoggerStream getLogStream() override { return real.getLogStream(); }

    void fadeIn() override
    {
        // Logged before the call is passed on, so the entry comes ahead of anything the real fade
        // causes in the same log.
        log.add ("fade-in");
        real.fadeIn();
    }

    void waitForFadeout() override
    {
        // Logged before the real wait starts, so the entry is in the log whatever the wait does.
        log.add ("fade-out");
        real.waitForFadeout();
    }

    float getCurrentCPUUsage() override { return real.getCurrentCPUUsage(); }
    void setCPUProfilingActive (bool active) override { real.setCPUProfilingActive (active); }
    float getLastBPM() override { return real.getLastBPM(); }
    bool didTimelineJustSkip() override { return real.didTimelineJustSkip(); }
    void performGlobalSessionStartActions() override { real.performGlobalSessionStartActions(); }
    void setIsLimiterOn (bool isOn) override { real.setIsLimiterOn (isOn); }
    void setShouldOutputMidiFromGraph (bool shouldOutput) override { real.setShouldOutputMidiFromGraph (shouldOutput); }

    // Public, so tests can reach the wrapped processor and the log directly.
    ZELProcessorInterface& real;
    juce::StringArray& log;
};

/** What the host hears of its parameters: gesture starts and ends and values, in order. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::StringArray& logToUse) : log (logToUse) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Four decimals keep entries comparable as text: index 3 at 0.5 logs "value 3 0.5000".
        log.add ("value " + juce::String (index) + " " + juce::String (value, 4));
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.add ("end " + juce::String (index));
    }

    // Other change notifications are ignored, so only parameter traffic enters the log.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::StringArray& log;
};

/** The real processor behind a fade-recording interface, with a host recorder listening; one
    log holds both in order. */
struct RecordedProcessor
{
    // Listening starts at construction, and the destructor removes the listener before the
    // processor member is destroyed.
    RecordedProcessor() { processor.addListener (&host); }
    ~RecordedProcessor() { processor.removeListener (&host); }

    // Members are built in declaration order, so the processor and log exist before recorder and
    // host bind to them, and are destroyed after them.
    OrvelFilterAudioProcessor processor;
    juce::StringArray log;
    // Nothing here attaches the recorder to the processor: only fade calls made through recorder
    // are logged, not those made on processor directly.
    FadeRecordingInterface recorder { processor, log };
    HostRecorder host { log };
};
} // namespace orveltest
