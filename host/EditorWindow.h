#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvelhost
{
/** A plug-in's editor in a window of its own at the screen's top-left, as a host shows it: the
    window has the editor's size and follows it when the editor resizes itself. Closing it
    (destruction) deletes the editor before the window goes. Message thread. */
class EditorWindow : private juce::ComponentListener
{
public:
    /** Takes the editor, shows it and gives it the keyboard focus. */
    explicit EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editor);
    ~EditorWindow() override;

    juce::AudioProcessorEditor& getEditor() { return *mEditor; }

    /** The editor's area on the screen, in physical pixels. */
    juce::Rectangle<int> getScreenBounds() const;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component mWindow;
    std::unique_ptr<juce::AudioProcessorEditor> mEditor;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
} // namespace orvelhost
