/*
 * Binds a control to one parameter by its table index and turns that parameter's listener calls
 * into the control's virtual hooks. connectToParameter looks the index up through the processor's
 * parameter manager, drops the old binding, registers as a listener and then calls
 * connectedParameterChanged and updateFromParameter, in that order. disconnect is the only place
 * that unregisters, so both rebinding and destruction leave no listener behind. Each incoming call
 * is filtered by comparing host ids.
 */
#include "ui/controls/ZELParameterControlBase.h"

#include "constants/ZELParameterIdentifiers.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELLogger.h"

ZELParameterControlBase::ZELParameterControlBase (ZELProcessorInterface* processorInterface)
    : mProcessorInterface (processorInterface)
{
}

ZELParameterControlBase::~ZELParameterControlBase()
{
    disconnect();
}

void ZELParameterControlBase::disconnect()
{
    // The mIsConnected guard lets an unbound control, such as one whose lookup failed, be
    // destroyed or rebound without calling removeListener.
    if (mIsConnected && mParameter != nullptr)
        mParameter->removeListener (this);

    mIsConnected = false;
    mParameterIndex = -1;
    mParameter = nullptr;
}

void ZELParameterControlBase::connectToParameter (int parameterIndex)
{
    // A missing interface or manager gives a null parameter, which is handled like an unknown
    // index.
    auto* manager = mProcessorInterface != nullptr ? mProcessorInterface->getParameterManagerInterface() : nullptr;
    auto* parameter = manager != nullptr ? manager->getParameterForID (parameterIndex) : nullptr;

    // The old binding is removed before the new listener is added, so rebinding to the same index
    // never registers this control twice.
    disconnect();

    if (parameter == nullptr)
    {
        // A control bound to nothing would dereference nothing later; it stays unbound instead.
        ZELLogger::writeToLogStatic ("A control asked for parameter " + juce::String (parameterIndex)
                                         + ", which does not exist; it stays unbound",
                                     ZELLogLevel::ERROR);
        return;
    }

    mIsConnected = true;
    mParameterIndex = parameterIndex;
    mParameter = parameter;
    mParameter->addListener (this);

    // This hook runs first so a subclass can apply the parameter's mapping before the value is
    // shown; the knob sets its slider range here.
    connectedParameterChanged();
    updateFromParameter (mParameter->getValue(), mParameter->getMappedValue());
}

juce::String ZELParameterControlBase::getBoundParameterID() const
{
    // Index -1 and any index past the list stand for the empty id.
    return juce::isPositiveAndBelow (mParameterIndex, ZELParameters::StringID.size()) ? ZELParameters::StringID[mParameterIndex]
                                                                                      : juce::String();
}

bool ZELParameterControlBase::isAboutBoundParameter (const juce::String& parameterID) const
{
    // The null check makes an unbound control ignore every call, including one carrying the empty
    // id.
    return mParameter != nullptr && parameterID == getBoundParameterID();
}

void ZELParameterControlBase::parameterChanged (const juce::String& parameterID)
{
    if (isAboutBoundParameter (parameterID))
        updateFromParameter (mParameter->getValue(), mParameter->getMappedValue());
}

void ZELParameterControlBase::parameterMappingChanged (const juce::String& parameterID)
{
    if (isAboutBoundParameter (parameterID))
        updateParameterMapping();
}

void ZELParameterControlBase::modulatorConnectionChanged (const juce::String& parameterID, int)
{
    if (isAboutBoundParameter (parameterID))
        updateDisplayedModulators();
}

void ZELParameterControlBase::lockStateChanged (const juce::String& parameterID)
{
    if (isAboutBoundParameter (parameterID))
        updateLockedParameterDisplay();
}
