#pragma once

#include "ui/views/ZELEffectPanelBase.h"
#include "ui/views/ZELMainViewBase.h"

/** The editor's content: the filter node's effect panel at the back and the overlays above it,
    all at the base size. Message thread only. */
class ZELMainView : public ZELMainViewBase
{
public:
    explicit ZELMainView (ZELProcessorInterface* processorInterface);
    ~ZELMainView() override;

    void resized() override;

    ZELEffectPanelBase* getEffectPanel() const noexcept { return mEffectPanel.get(); }

private:
    std::unique_ptr<ZELEffectPanelBase> mEffectPanel;

    JUCE_DECLARE_NON_COPYABLE (ZELMainView)
};
