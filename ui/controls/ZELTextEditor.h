#pragma once

#include "ui/toolkit/ZELComponent.h"

/** A single-line text field in the system's look (a pill-shaped shadow behind it) that holds
    keyboard focus only while the user works in it: a click in the field takes the focus and
    starts listening to every mouse click in the process; a click anywhere else in any of the
    process's windows, Return, Escape or a loss of focus gives it up. The text stays as typed.
    Message thread only. */
class ZELTextEditor : public ZELComponent,
                      public juce::TextEditor::Listener
{
public:
    explicit ZELTextEditor (ZELProcessorInterface* processorInterface);
    ~ZELTextEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override {}
    void mouseDown (const juce::MouseEvent&) override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    juce::TextEditor& getEditor() noexcept { return *mEditor; }

    std::unique_ptr<juce::TextEditor> mEditor;

private:
    void releaseFocus();

    JUCE_DECLARE_NON_COPYABLE (ZELTextEditor)
};
