/*
 * Builds the filter node's input and output analysers with the display's level and frequency
 * ranges, and passes the node's rate on to both without preparing them.
 */
#include "nodes/ZELNodeFrequencyAnalyzer.h"

ZELNodeFrequencyAnalyzer::ZELNodeFrequencyAnalyzer (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    // Both analysers get the level range before any prepareToPlay, as their header requires.
    for (auto* analyzer : { &mInputAnalyzer, &mOutputAnalyzer })
    {
        *analyzer = std::make_unique<ZELFrequencyAnalyzer> (processorInterface);
        (*analyzer)->mMinLevel = mMinDb;
        (*analyzer)->mMaxLevel = mMaxDb;
        (*analyzer)->setHzRange (mMinHz, mMaxHz);
    }
}

ZELNodeFrequencyAnalyzer::~ZELNodeFrequencyAnalyzer()
{
    mOutputAnalyzer.reset();
    mInputAnalyzer.reset();
}

void ZELNodeFrequencyAnalyzer::setNodeSampleRate (double sampleRate) noexcept
{
    mInputAnalyzer->setWantedSampleRate (sampleRate);
    mOutputAnalyzer->setWantedSampleRate (sampleRate);
}
