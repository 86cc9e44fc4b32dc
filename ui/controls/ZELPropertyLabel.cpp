#include "ui/controls/ZELPropertyLabel.h"

#include "constants/ZELInterfaceFonts.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

ZELPropertyLabel::ZELPropertyLabel (ZELProcessorInterface* processorInterface)
    : ZELLabel (processorInterface),
      ZELValueTreeControlBase (processorInterface)
{
}

ZELPropertyLabel::~ZELPropertyLabel() = default;

void ZELPropertyLabel::updateFromValueTree (const juce::Identifier&)
{
    setText (ZELStringHelpers::convertCase (getCurrentPropertyValue().toString(), mTextCase), juce::dontSendNotification);
}

void ZELPropertyLabel::textWasChanged()
{
    // Only an open editor's text is written; the re-entry from setText below finds it closed.
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr || mWritingEditedText)
        return;

    const juce::ScopedValueSetter<bool> writing (mWritingEditedText, true);
    const auto converted = ZELStringHelpers::convertCase (editor->getText(), mTextCase);

    setText (converted, juce::dontSendNotification);   // closes the editor (JUCE 7.0.5)
    setCurrentPropertyValue (getText());
}

void ZELPropertyLabel::editorShown (juce::TextEditor* editor)
{
    if (editor->getJustificationType() != getJustificationType())
        editor->setJustification (getJustificationType());   // lays out again and repaints

    editor->setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    editor->applyFontToAllText (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    editor->setCaretPosition (editor->getCaretPosition());   // scrolls the caret into view
    editor->setText (ZELGraphicHelpers::getEscapedMusicNoteString (editor->getText()), false);

    ZELLabel::editorShown (editor);
}

void ZELPropertyLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Not JUCE's handling: the text is written through textWasChanged.
    textWasChanged();
}
