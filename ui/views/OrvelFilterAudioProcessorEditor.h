#pragma once

#include "ui/toolkit/ZELEditorBase.h"
#include "ui/views/ZELMainView.h"

/** Orvel Filter's editor: the window shell with the main view as its content. The main view
    stays 746 x 431 in its own coordinates and is scaled to the largest rectangle of that shape
    that fits the editor, centred; the shell paints the margin.
    Message thread only. */
class OrvelFilterAudioProcessorEditor : public ZELEditorBase
{
public:
    OrvelFilterAudioProcessorEditor (juce::AudioProcessor& processor, ZELProcessorInterface* processorInterface);
    ~OrvelFilterAudioProcessorEditor() override;

    void resized() override;

    ZELMainView* getMainView() const noexcept { return mMainView.get(); }

    static constexpr int editorWidth = ZELEditorSizes::baseWidth;
    static constexpr int editorHeight = ZELEditorSizes::baseHeight;

private:
    std::unique_ptr<ZELMainView> mMainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelFilterAudioProcessorEditor)
};
