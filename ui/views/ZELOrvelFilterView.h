#pragma once

#include "ui/views/ZELEffectPanelBase.h"

/** The filter node's effect panel: the frame plus the mode dropdown, the response display, the
    knobs, follower controls and low-band buttons. Message thread only. */
class ZELOrvelFilterView : public ZELEffectPanelBase
{
public:
    ZELOrvelFilterView (ZELProcessorInterface* processorInterface, ZELEffectPanelType panelType);
    ~ZELOrvelFilterView() override;

    void resetNode() override;
    void connectToNode() override;
    juce::String getSubPresetGroupName() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterView)
};
