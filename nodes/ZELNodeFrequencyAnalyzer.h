#pragma once

#include "nodes/ZELFrequencyAnalyzer.h"

/** The filter node's two spectrum analysers, of its input and of its output, with the ranges
    the display shows. They live as long as the node: the display may hold them, so the node
    never replaces them. A preparation of the node only records its rate; each analyser takes a
    new rate when a display next activates it, on the message thread. */
class ZELNodeFrequencyAnalyzer : public ZELProcessorAccess
{
public:
    explicit ZELNodeFrequencyAnalyzer (ZELProcessorInterface* processorInterface);

    /** Stops and deletes the output analyser, then the input analyser. */
    ~ZELNodeFrequencyAnalyzer();

    /** Any thread (the node's preparation may run on the audio thread): no allocation. */
    void setNodeSampleRate (double sampleRate) noexcept;

    ZELFrequencyAnalyzer& getInputAnalyzer() noexcept { return *mInputAnalyzer; }
    ZELFrequencyAnalyzer& getOutputAnalyzer() noexcept { return *mOutputAnalyzer; }

    const float mMinHz = 6.0f;
    const float mMaxHz = 22000.0f;
    const float mMinDb = -96.0f;
    const float mMaxDb = 6.0f;

    /** True between blocks: the input is fed at the block's start, the output at its end. */
    bool mFeedInput = true;

private:
    std::unique_ptr<ZELFrequencyAnalyzer> mInputAnalyzer;
    std::unique_ptr<ZELFrequencyAnalyzer> mOutputAnalyzer;

    JUCE_DECLARE_NON_COPYABLE (ZELNodeFrequencyAnalyzer)
};
