#pragma once

#include "parameters/ZELSafeListenerList.h"
#include "core/ZELProcessorInterface.h"

#include <juce_graphics/juce_graphics.h>

/** Which modulator or parameter is selected in the modulation matrix, with the on-screen bounds
    of the selection. */
class ZELModulationMatrixState : public ZELProcessorAccess
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedModulatorChanged() = 0;
        virtual void selectedParameterChanged() = 0;
    };

    explicit ZELModulationMatrixState (ZELProcessorInterface* processorInterface) : ZELProcessorAccess (processorInterface) {}

    void setSelectedModulator (int index, const juce::Rectangle<float>& bounds, const juce::Path& outline);
    void setSelectedParameter (int index, const juce::Rectangle<float>& bounds, const juce::Rectangle<float>& rowBounds);

    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    bool mAwaitingSelection = false;
    int mSelectedModulator = -1;
    int mSelectedParameter = -1;
    juce::Rectangle<float> mSelectionBounds;
    juce::Path mModulatorOutline;
    juce::Rectangle<float> mParameterRowBounds;

private:
    bool selectionBoundsAreEmpty() const noexcept
    {
        return mSelectionBounds.getWidth() <= 0.0f || mSelectionBounds.getHeight() <= 0.0f;
    }

    void notifyModulatorChanged();
    void notifyParameterChanged();

    ZELSafeListenerList<Listener> mListeners;
};

//==============================================================================
/** Which modulator is highlighted and which is selected, with a default highlight; every control
    bound to a parameter draws from it. */
class ZELModulationHighlightState : public ZELProcessorAccess
{
public:
    /** Adds itself to the instance's highlight state when built and removes itself when gone. */
    class Listener
    {
    public:
        explicit Listener (ZELProcessorInterface* processorInterface);
        virtual ~Listener();

        virtual void modulatorsHighlightStateChanged() = 0;

    private:
        ZELProcessorInterface* const mListenerProcessorInterface;
    };

    explicit ZELModulationHighlightState (ZELProcessorInterface* processorInterface) : ZELProcessorAccess (processorInterface) {}

    void setSelectedModulator (int modulator);
    void unhighlightModulator (int modulator);
    void sanitizeModulationHighlightState (int modulator);
    void resetToDefaultHighlight();

    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    int mHighlightedModulator = -1;
    int mDefaultHighlightedModulator = -1;
    int mSelectedModulator = -1;
    int mDefaultHighlight = -1;

private:
    void notify();

    ZELSafeListenerList<Listener> mListeners;
};

//==============================================================================
/** Which modulator panel is open, and switching it to the modulator of a clicked connection. */
class ZELModulationPanelState : public ZELProcessorAccess
{
public:
    explicit ZELModulationPanelState (ZELProcessorInterface* processorInterface) : ZELProcessorAccess (processorInterface) {}

    /** Posts "SHOW_MODULATOR_QUICK_VIEW" for the slot when a panel of another modulator is open
        and the connection of (parameter, slot) exists. */
    void openModPanelFromConnectionIfPossible (int parameterIndex, int slot);

    juce::Array<int> mPanelModulators;
    int mOpenPanelModulator = -1;
};
