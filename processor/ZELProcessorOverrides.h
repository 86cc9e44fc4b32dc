#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's fixed answers to the host: name, tail, MIDI, programs, bus layouts and the
    parameter identifiers each wrapper uses. */
class ZELProcessorOverrides : public juce::AudioProcessor,
                              public juce::VST3ClientExtensions
{
public:
    explicit ZELProcessorOverrides (const BusesProperties& buses);

    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "None"; }
    void changeProgramName (int, const juce::String&) override {}

    // JUCE 7 finds the extensions by a cast of the processor; this getter answers the same.
    juce::VST3ClientExtensions* getVST3ClientExtensions() { return this; }
    bool getPluginHasMainInput() const override { return true; }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The id a wrapper registers for the parameter at index: the parameter's id, reversed and
        cut to 31 characters for AAX; the index as text when there is no such parameter. */
    juce::String getParameterID (int index) override;

    /** AAX accepts at most 31 characters, and our ids differ only at their end: reverse the id
        byte by byte and keep its first 31 characters. */
    static juce::String toAAXParameterID (const juce::String& parameterID);

protected:
    /** Holds JUCE's message thread still while the instance is built or torn down on another
        thread. Plug-in wrappers on Linux build and delete the processor on the host's thread
        while JUCE's own message thread keeps running; without this, a timer or queued call of
        a half-built or half-destroyed service could run on the message thread meanwhile. */
    void lockMessageThreadForLifecycle();
    void unlockMessageThreadForLifecycle() { mLifecycleLock.reset(); }

private:
    std::unique_ptr<juce::MessageManagerLock> mLifecycleLock;
};
