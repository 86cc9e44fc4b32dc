#include "ui/views/OrvelFilterAudioProcessorEditor.h"

OrvelFilterAudioProcessorEditor::OrvelFilterAudioProcessorEditor (juce::AudioProcessor& processor,
                                                                  ZELProcessorInterface* processorInterface)
    : ZELEditorBase (processor, processorInterface)
{
    mMainView = std::make_unique<ZELMainView> (processorInterface);
    mMainView->setBounds (0, 0, editorWidth, editorHeight);
    addAndMakeVisible (*mMainView);

    applySizeRules();
}

OrvelFilterAudioProcessorEditor::~OrvelFilterAudioProcessorEditor()
{
    // The content goes first: its widgets still reach the shell's services while they leave.
    mMainView.reset();
}

void OrvelFilterAudioProcessorEditor::resized()
{
    ZELEditorBase::resized();

    if (mMainView == nullptr)
        return;

    // The editor keeps JUCE's own transform (the host's scale); the content takes ours.
    const auto scale = getContentScale();
    mMainView->setTransform (juce::AffineTransform::scale (scale));
    mMainView->setBounds (0, 0, editorWidth, editorHeight);
}
