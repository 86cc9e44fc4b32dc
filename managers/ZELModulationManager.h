#pragma once

#include "managers/ZELModulationStates.h"
#include "parameters/ZELParamInfo.h"
#include "parameters/ZELSafeListenerList.h"
#include "core/ZELMessageManager.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <map>
#include <memory>
#include <utility>

class ZELParameter;
class ZELProcessorNodeBase;

/** The modulation connections between modulator slots and parameters: a graph connection from
    the modulator to an input channel of the parameter's node, and five per-slot properties in
    that node's property tree (amount, bypass, bipolar, remap skew, depth-modulation range). Owns
    the editor states and resets the highlight after every preset load.

    This product has no modulator source: the modulator node id is -1, which no graph node has.
    Every operation still does its whole work (connection, properties, messages) whatever it is
    called with. */
class ZELModulationManager : public ZELMessageListener,
                             public ZELProcessorAccess
{
public:
    static constexpr int modulatorNodeID = -1;

    /** Told on the message thread when a connection's bypass changes. */
    class Listener
    {
    public:
        explicit Listener (ZELProcessorInterface* processorInterface) : mListenerProcessorInterface (processorInterface) {}
        virtual ~Listener();

        virtual void connectionBypassStateChanged (int /*parameterIndex*/, int /*slot*/) {}

    private:
        ZELProcessorInterface* const mListenerProcessorInterface;
    };

    /** What a removal returns, so that a caller can restore the connection. */
    struct RemovedConnection
    {
        bool valid = false;
        int slot = -1;
        int parameterIndex = -1;
        float amount = 0.0f;
        bool bypassed = false;
        bool bipolar = false;
        float remapSkew = 0.0f;
        std::pair<int, float> depth { -1, 0.0f };
        bool hadDepth = false;
    };

    explicit ZELModulationManager (ZELProcessorInterface* processorInterface);
    ~ZELModulationManager() override;

    //==============================================================================
    void setModulationAmount (int parameterIndex, int slot, float amount);
    float getModulationAmount (int parameterIndex, int slot);
    void setModulationBipolar (int parameterIndex, int slot, bool bipolar);
    bool isModulationBiPolar (int parameterIndex, int slot);
    bool isModulationBypassed (int parameterIndex, int slot);
    float getDepthModulationRange (int parameterIndex, int slot);

    void createModulationConnection (int parameterIndex, int slot);
    RemovedConnection removeModulationConnection (int parameterIndex, int slot);
    void createDepthModulationConnection (int parameterIndex, int slot);
    std::pair<int, float> removeDepthModulationConnection (int parameterIndex, int depthSource, int slot);
    bool isNewModConnectionAcceptable (int parameterIndex, int slot);
    void sendConnectionBypassChangedMessage (int parameterIndex, int slot);

    //==============================================================================
    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    ZELModulationMatrixState& getMatrixState() noexcept { return *mMatrixState; }
    ZELModulationHighlightState& getHighlightState() noexcept { return *mHighlightState; }
    ZELModulationPanelState& getPanelState() noexcept { return *mPanelState; }

    const std::array<juce::Colour, 6>& getModulatorColours() const noexcept { return mModulatorColours; }

    std::map<int, float> mRememberedAmounts;
    bool mModMatrixEnabled = false;

    void messageReceived (const ZELMessage* message) override;

private:
    // The message listener keeps its own copy of the pointer; this is the one to use.
    using ZELProcessorAccess::mProcessorInterface;

    ZELParameter* getParameter (int parameterIndex) const;
    ZELAudioGraphManagerInterface* getGraph() const;
    ZELProcessorNodeBase* getNode (const ZELParameter& parameter) const;
    juce::ValueTree getNodeTree (const ZELParameter& parameter) const;
    juce::var readProperty (int parameterIndex, int slot, ZELParamInfo::ModulatorPropertyType type);
    void writeProperty (int parameterIndex, int slot, ZELParamInfo::ModulatorPropertyType type, const juce::var& value);

    /** Whether the slot's connection would reach an input channel the parameter's node has;
        logs the refusal otherwise. */
    bool isSlotUsable (const ZELParameter& parameter, int slot, const char* operation) const;

    void addGraphConnection (const ZELParameter& parameter, int slot);
    void removeGraphConnection (const ZELParameter& parameter, int slot);
    void pushEditEvent (int kind);

    ZELSafeListenerList<Listener> mListeners;
    std::unique_ptr<ZELModulationMatrixState> mMatrixState;
    std::unique_ptr<ZELModulationHighlightState> mHighlightState;
    std::unique_ptr<ZELModulationPanelState> mPanelState;
    std::array<juce::Colour, 6> mModulatorColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELModulationManager)
};
