#include "processor/ZELProcessorManagers.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"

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
    addHostParameters();
}

void ZELProcessorManagers::addHostParameters()
{
    // The processor owns the parameters; row j of the table becomes host parameter j.
    for (int row = 0; row < ZELParameters::NumParameters; ++row)
        addParameter (new ZELParameter (row, this, ZELParameters::getParameterInfo (row)));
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
