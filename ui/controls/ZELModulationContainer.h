#pragma once

#include "managers/ZELModulationStates.h"
#include "parameters/ZELParameter.h"
#include "ui/controls/ZELModulationRenderer.h"
#include "ui/toolkit/ZELComponent.h"

#include <functional>

class ZELModulationManager;

/** An invisible layer over a control that takes "modulation source" drops for the control's
    parameter and, on a Command-click, selects the parameter in the modulation matrix and asks
    for the matrix. Ordinary clicks pass through to the control below: the layer takes the mouse
    only while Command is held or a drag is in progress in its drag-and-drop container.

    Its owner binds it to a parameter with setParameter; the layer stops listening when
    destroyed. Without a parameter it refuses drags and ignores drops, clicks and connection
    changes. Message thread only. */
class ZELModulationContainer : public ZELComponent,
                               public juce::DragAndDropTarget,
                               public ZELParameter::Listener,
                               public ZELModulationHighlightState::Listener
{
public:
    explicit ZELModulationContainer (ZELProcessorInterface* processorInterface);
    ~ZELModulationContainer() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    void parameterChanged (const juce::String&) override {}
    void modulatorConnectionChanged (const juce::String& parameterID, int modulatorSlot) override;
    void modulatorsHighlightStateChanged() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;

    /** Whether the displayed modulator of the parameter is connected and highlighted or selected. */
    bool isModulationShown() const;

    /** Covers the control with a parameter: leaves the previous parameter's listeners and the
        highlight state's, then, for a parameter, joins both (once each). Null unbinds. */
    void setParameter (ZELParameter* parameter);

    /** Lays a modulation display over the whole layer, shown while the parameter's modulation is. */
    void setRenderer (std::unique_ptr<ZELModulationRenderer> renderer);

    std::function<void (bool)> onDragHover;
    ZELModulationManager* mModulationManager = nullptr;
    ZELParameter* mParameter = nullptr;
    bool mOpenModMatrixOnDrop = true;
    std::unique_ptr<ZELModulationRenderer> mRenderer; // none in this product

private:
    void selectParameterInMatrix();
    void updateRenderer();

    JUCE_DECLARE_NON_COPYABLE (ZELModulationContainer)
};
