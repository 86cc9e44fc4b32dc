#include "processor/ZELProcessorManagers.h"

ZELProcessorManagers::BusesProperties ZELProcessorManagers::getDefaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ZELProcessorManagers::ZELProcessorManagers()
    : ZELProcessorOverrides (getDefaultBuses())
{
    mLogger = std::make_unique<ZELLogger> (this);
    mMessageManager = std::make_unique<ZELMessageManager> (this);
}

ZELProcessorManagers::~ZELProcessorManagers()
{
    mMessageManager.reset();
    mLogger.reset();
}

ZELLoggerStream ZELProcessorManagers::getLogStream()
{
    if (mLogger == nullptr)
        mLogger = std::make_unique<ZELLogger> (this);

    return ZELLoggerStream (mLogger.get());
}
