#pragma once

#include "core/ZELStringHelpers.h"
#include "ui/controls/ZELLabel.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

/** An editable label bound to a tree property: it shows the property's value in its letter case
    and writes edited text back in that case. While editing, accidental signs read as ASCII
    ("#", "b").

    Return and a loss of the editor's focus write the text. JUCE 7.0.5's Label::setText closes
    the inline editor, so showing the converted text closes it too: Return ends the editing.
    Message thread only. */
class ZELPropertyLabel : public ZELLabel,
                         public ZELValueTreeControlBase
{
public:
    explicit ZELPropertyLabel (ZELProcessorInterface* processorInterface);
    ~ZELPropertyLabel() override;

    void updateFromValueTree (const juce::Identifier& property) override;

    ZELTextCase mTextCase = ZELTextCase::Unchanged;

protected:
    void textWasChanged() override;
    void editorShown (juce::TextEditor*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    bool mWritingEditedText = false;   // setText calls textWasChanged again

    JUCE_DECLARE_NON_COPYABLE (ZELPropertyLabel)
};
