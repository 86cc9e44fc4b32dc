#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class ZELProcessorNodeBase;

/** Per-voice modulator state of a node that plays voices. The filter node has no voices, so the
    voice count stays 0 and no modulator is ever added. */
class ZELNodeHandler_VoiceModulators
{
public:
    explicit ZELNodeHandler_VoiceModulators (ZELProcessorNodeBase& node) : mNode (node) {}

    int getNumVoices() const noexcept { return mNumVoices; }

    /** Adds a per-voice modulator: a callback that yields its value for a voice. */
    void addVoicedModulator (std::function<float (int voice)> callback)
    {
        mCallbacks.push_back (std::move (callback));
        mValues.emplace_back ((size_t) mNumVoices, 0.0f);
    }

    ZELProcessorNodeBase& getNode() const noexcept { return mNode; }

private:
    ZELProcessorNodeBase& mNode;
    std::vector<std::function<float (int)>> mCallbacks;
    std::vector<std::vector<float>> mValues;
    int mNumVoices = 0;

    JUCE_DECLARE_NON_COPYABLE (ZELNodeHandler_VoiceModulators)
};
