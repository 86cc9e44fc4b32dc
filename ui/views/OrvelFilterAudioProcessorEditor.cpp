#include "ui/views/OrvelFilterAudioProcessorEditor.h"
#include "ui/controls/ZELDropdownBase.h"

namespace
{
void deliverPendingDropdownChanges (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* dropdown = dynamic_cast<ZELDropdownBase*> (child))
            dropdown->deliverPendingChange();

        deliverPendingDropdownChanges (*child);
    }
}
} // namespace

OrvelFilterAudioProcessorEditor::OrvelFilterAudioProcessorEditor (juce::AudioProcessor& processor,
                                                                  ZELProcessorInterface* processorInterface)
    : ZELEditorBase (processor, processorInterface)
{
    mMainView = std::make_unique<ZELMainView> (processorInterface);
    mMainView->setBounds (0, 0, editorWidth, editorHeight);
    addAndMakeVisible (*mMainView);
    watchContentVisibility (mMainView.get());

    applySizeRules();
}

OrvelFilterAudioProcessorEditor::~OrvelFilterAudioProcessorEditor()
{
    // A selection still waiting for its notification (an arrow clicked just before the host
    // closed the window) reaches the processor before its control goes.
    if (mMainView != nullptr)
        deliverPendingDropdownChanges (*mMainView);

    // The content goes first: its widgets still reach the shell's services while they leave.
    watchContentVisibility (nullptr);
    mMainView.reset();
}

void OrvelFilterAudioProcessorEditor::resized()
{
    ZELEditorBase::resized();

    if (mMainView == nullptr)
        return;

    // The editor keeps JUCE's own transform (the host's scale); the content takes ours. A window
    // of another shape shows all of the content, centred, with the editor's fill around it.
    const auto area = getContentArea();
    mMainView->setTransform (juce::AffineTransform::scale (getContentScale()).translated (area.getX(), area.getY()));
    mMainView->setBounds (0, 0, editorWidth, editorHeight);
}
