#pragma once

#include "parameters/ZELParameter.h"

/** The base of every control that shows or edits one host parameter: it binds the control to
    the parameter with a table index, listens to it, ignores every call about another parameter
    and turns the listener calls into the control's hooks. The options menu of a parameter
    control reads the public members.

    Threads: binding, destruction and every hook run on the message thread. Host automation and
    the audio thread change values on other threads; ZELParameter delivers its listener calls on
    the message thread (at once there, else later), so the hooks never race painting or mouse
    handling. The parameter belongs to the processor and outlives the control. */
class ZELParameterControlBase : public ZELParameter::Listener
{
public:
    explicit ZELParameterControlBase (ZELProcessorInterface* processorInterface);
    ~ZELParameterControlBase() override;

    /** Binds the control to the parameter at this index of the parameter manager (again and
        again if need be), calls connectedParameterChanged() and shows the value at once.
        An index the manager does not know leaves the control unbound (any earlier binding is
        dropped) and is logged. */
    void connectToParameter (int parameterIndex);

    // ZELParameter::Listener: calls about another parameter are ignored.
    void parameterChanged (const juce::String& parameterID) override;
    void parameterMappingChanged (const juce::String& parameterID) override;
    void modulatorConnectionChanged (const juce::String& parameterID, int modulatorSlot) override;
    void lockStateChanged (const juce::String& parameterID) override;

    /** Shows the parameter's value: normalised, and in the current mapping's units. */
    virtual void updateFromParameter (float normalisedValue, float mappedValue) = 0;
    /** Told after a (re)binding, before the value is shown. */
    virtual void connectedParameterChanged() {}
    virtual void updateParameterMapping() {}
    virtual void updateDisplayedModulators() {}
    virtual void updateLockedParameterDisplay() {}

    /** The bound parameter's host id; empty while unbound. */
    juce::String getBoundParameterID() const;

    int mParameterIndex = -1;
    bool mIsConnected = false;
    bool mIsLockable = false;          // the options menu offers "Lock" / "Unlock"
    ZELParameter* mParameter = nullptr;
    ZELProcessorInterface* const mProcessorInterface;

private:
    void disconnect();
    bool isAboutBoundParameter (const juce::String& parameterID) const;

    JUCE_DECLARE_NON_COPYABLE (ZELParameterControlBase)
};
