#pragma once

#include "ui/toolkit/ZELComponent.h"

class ZELModulationSlider;
struct ZELParamInfo;

/** The part of a modulation display that shows how strongly the displayed modulator moves one
    parameter: it binds its modulation slider to the amount of the highlighted (else selected)
    modulator slot while that slot is connected to the parameter, and to nothing otherwise. Its
    owner, a ZELModulationContainer, runs updateModulationState whenever the highlight or a
    connection changes. Nothing in this product attaches one: there is no modulation source.

    Message thread only. */
class ZELModulationRenderer : public ZELComponent
{
public:
    /** The slider it drives and a second child it hides on every update; neither owned. */
    ZELModulationRenderer (ZELProcessorInterface* processorInterface, ZELModulationSlider* slider, juce::Component* hiddenOnUpdate);

    /** Nothing while no parameter is shown. Otherwise the slider is unbound, takes the displayed
        slot (-1 when none) and, for a slot, is bound to the slot's amount property of the
        parameter's node; then the second child is hidden. */
    void updateModulationState();

    /** The modulator slot a parameter's controls show: the highlighted modulator, else the
        selected one, when the graph has its connection into the parameter; -1 otherwise. */
    static int findDisplayedSlot (ZELProcessorInterface* processorInterface, const ZELParamInfo& info);

    ZELModulationSlider* mModulationSlider = nullptr;
    juce::Component* mHiddenOnUpdate = nullptr;
    int mParameterIndex = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELModulationRenderer)
};
