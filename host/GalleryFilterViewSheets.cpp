/*
 * Builds two gallery sheets that show the filter view bound to the audio graph's node 3. Each
 * FilterViewSheet first takes a snapshot of the node's property tree. It may then select and apply
 * a filter mode, and it writes the sheet's own properties, all before the view connects, so the
 * view reads the changed state when it binds. The destructor puts the saved mode back first and
 * then copies every saved property back. If the graph is missing, or node 3 is not a filter node,
 * the view is still built and bound, but the node is neither changed nor restored.
 */
#include "host/GalleryFilterViewSheets.h"

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "dsp/filter/ZELFilterModes.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "host/GallerySheet.h"
#include "ui/views/ZELEffectPanelPresetBar.h"
#include "ui/views/ZELOrvelFilterView.h"

#include <utility>
#include <vector>

namespace orvelhost
{
namespace
{
using Info = ZELOrvelFilterNodeInfo;

/** One filter view on the gallery's node 3, with the node's properties set for the sheet before
    the view binds (so it shows them at once) and put back when the sheet goes. */
class FilterViewSheet : public GallerySheetBase
{
public:
    using Properties = std::vector<std::pair<juce::Identifier, juce::var>>;

    // The sheet is the 746 by 431 view with a margin on each side, the title above it and one
    // caption line below it.
    FilterViewSheet (ZELProcessorInterface* processorInterface, const juce::String& title, const juce::String& caption,
                     int mode, const Properties& properties)
        : GallerySheetBase (title, 746 + 2 * margin, titleHeight + 431 + 2 * margin + labelHeight),
          mCaption (caption),
          mView (processorInterface, ZELEffectPanelType::Effect)
    {
        auto* graph = processorInterface->getAudioGraphManagerInterface();
        // The cast gives null when node 3 exists but is not a filter node, and every later step on
        // the node is then skipped.
        mNode = graph != nullptr ? dynamic_cast<ZELOrvelFilterNode*> (graph->getNodeProcessor (3)) : nullptr;

        if (mNode != nullptr)
        {
            auto& tree = mNode->getPropertyTree();
            // The copy is deep, so setProperty calls on the live tree below cannot alter the
            // snapshot that the destructor restores from.
            mBefore = tree.createCopy();

            // A negative mode, as the defaults sheet passes with -1, keeps the node's current
            // mode.
            if (mode >= 0)
            {
                mNode->selectFilterMode (mode);
                mNode->applyModeChangeRequests();
            }

            // These are written after the mode change has been applied, so each value is the last
            // one set before the view binds.
            for (const auto& [property, value] : properties)
                tree.setProperty (property, value, nullptr);
        }

        // The node id and both meters point at node 3 before connectToNode, so the binding picks
        // up the state prepared above.
        mView.mNodeId = 3;
        mView.setPresetBar (std::make_unique<ZELEffectPanelPresetBar> (processorInterface, &mView, mView.mGlobalOptionsConfig));
        mView.mInputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Input);
        mView.mOutputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Output);
        mView.connectToNode();
        mView.setBounds (margin, titleHeight, 746, 431);
        addAndMakeVisible (mView);
    }

    ~FilterViewSheet() override
    {
        if (mNode == nullptr)
            return;

        // The mode and its mappings, then the rest, as they were.
        const auto modeBefore = (int) mBefore.getProperty (Info::FilterModePropertyIdentifier, ZELFilterModes::defaultMode);
        // The mode goes back first, so copyPropertiesFrom runs last and every saved property ends
        // up as it was in the snapshot.
        mNode->selectFilterMode (modeBefore);
        mNode->applyModeChangeRequests();
        mNode->getPropertyTree().copyPropertiesFrom (mBefore, nullptr);
    }

    void paintSamples (juce::Graphics& g) override
    {
        // The caption sits 4 px below the view, across its full width.
        drawLabel (g, mCaption, { margin, titleHeight + 431 + 4, 746, labelHeight }, juce::Justification::centredLeft);
    }

private:
    juce::String mCaption;
    ZELOrvelFilterNode* mNode = nullptr;
    juce::ValueTree mBefore;
    ZELOrvelFilterView mView;
};
} // namespace

std::unique_ptr<juce::Component> createFilterViewSheet (ZELProcessorInterface* processorInterface)
{
    // Mode -1 and no properties, so the node is shown as it stands; the destructor still restores
    // the snapshot.
    return std::make_unique<FilterViewSheet> (processorInterface, "Filter view: the node's defaults",
                                              "\"Morph 24\", low band bypassed: the low-band column shaded, crossover and Mono Lows dimmed",
                                              -1, FilterViewSheet::Properties {});
}

std::unique_ptr<juce::Component> createFilterViewLowBandSheet (ZELProcessorInterface* processorInterface)
{
    // This sheet selects its mode by name, then turns the low band and Mono Lows on and sets the
    // cutoff's current mapping property to 1.
    return std::make_unique<FilterViewSheet> (processorInterface, "Filter view: low band on, \"Comb +\"",
                                              "low band on with Mono Lows and Tune on: no shade; morph and morph follow dimmed (the mode does not use them)",
                                              ZELFilterModes::modeNamed ("Comb +"),
                                              FilterViewSheet::Properties { { Info::LowBandBypassPropertyIdentifier, false },
                                                                            { Info::MonoLowBandActivePropertyIdentifier, true },
                                                                            { Info::CutoffCurrentMappingPropertyIdentifier, 1 } });
}
} // namespace orvelhost
