/*
 * Answers the host's fixed questions for the processor and turns each parameter's id into the id a
 * wrapper registers. When the instance is built off the message thread, the constructor also takes
 * the message-thread lock and holds it until unlockMessageThreadForLifecycle.
 */
#include "processor/ZELProcessorOverrides.h"

#include "constants/ZELProductConstants.h"

ZELProcessorOverrides::ZELProcessorOverrides (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
    lockMessageThreadForLifecycle();
}

void ZELProcessorOverrides::lockMessageThreadForLifecycle()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // On the message thread (or with no message thread at all) there is nothing to hold.
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
        return;

    // Constructing the lock blocks until the message thread is held, and it stays held as long as
    // the member lives.
    mLifecycleLock = std::make_unique<juce::MessageManagerLock>();
}

const juce::String ZELProcessorOverrides::getName() const
{
    return ZELProduct::PRODUCT_NAME;
}

bool ZELProcessorOverrides::hasEditor() const
{
    return true;
}

bool ZELProcessorOverrides::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Only the main buses are checked: mono or stereo in, stereo out; every other layout is
    // refused.
    const bool inputOk = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    return inputOk && output == juce::AudioChannelSet::stereo();
}

juce::String ZELProcessorOverrides::getParameterID (int index)
{
    const auto& parameters = getParameters();

    if (juce::isPositiveAndBelow (index, parameters.size()))
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]))
        {
            if (wrapperType == wrapperType_AAX)
                return toAAXParameterID (withID->paramID);

            return withID->paramID;
        }
    }

    // An index out of range, or a parameter without an id, gets its index as text: index 5 gives
    // "5".
    return juce::String (index);
}

juce::String ZELProcessorOverrides::toAAXParameterID (const juce::String& parameterID)
{
    const auto bytes = parameterID.toStdString();
    std::string reversed (bytes.rbegin(), bytes.rend());

    if (reversed.size() > 31)
        reversed.resize (31);

    return juce::String (reversed);
}
