/*
 * Draws a label whose shown text has unwanted strings stripped, is bracketed when its lockable
 * parent dropdown's setting is locked, and can be upper-cased and prefixed. It also styles the
 * inline editor that opens on the label. The nested look-and-feel paints the editor's rounded,
 * shadowed background, draws no outline and colours the caret. The label installs it on
 * construction and removes it in the destructor. Painting goes through createShownText, and
 * resized restyles any open editor.
 */
#include "ui/controls/ZELLabel.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELParameterIdentifiers.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The shadow of an open inline editor's background. */
constexpr int editorShadowMode = 16;
} // namespace

//==============================================================================
ZELLabel::ZELLabelLookAndFeel::ZELLabelLookAndFeel (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    // This is the default for editors built through this look-and-feel; resized later sets
    // brighter text and highlight colours on the live editor.
    setColour (juce::TextEditor::textColourId, Colors::MONO_400);
    // The editor opens with its text selected: a selection nobody sees reads as a caret in
    // front of the old value.
    setColour (juce::TextEditor::highlightColourId, Colors::PURPS_400);
    setColour (juce::TextEditor::highlightedTextColourId, Colors::MONO_400);
}

void ZELLabel::ZELLabelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // With mFillBackground off nothing is drawn, so the editor's background stays unfilled.
    if (! mFillBackground)
        return;

    g.setColour (Colors::MONO_800);
    mShadows.setShadowMode (editorShadowMode);

    // Without a corner radius the ends are fully round: a 24-pixel-high editor gets a 12-pixel
    // radius, a pill shape.
    const auto radius = mUseCornerRadius ? (float) mCornerRadius : 0.5f * (float) height;
    juce::Path background;
    background.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, radius);

    g.fillPath (background);
    mShadows.renderForPath (g, { 0, 0, width, height }, background);
}

// Draws nothing, so the editor has no outline; only the filled background frames it.
void ZELLabel::ZELLabelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::CaretComponent* ZELLabel::ZELLabelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The returned caret is newly allocated and handed to the caller, which owns it under JUCE's
    // LookAndFeel contract.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, Colors::MONO_200);
    return caret;
}

//==============================================================================
ZELLabel::ZELLabel (ZELProcessorInterface* processorInterface)
    : juce::Label ({}, {}),
      ZELProcessorAccess (processorInterface),
      mTextColour (Colors::MONO_400),
      mLabelLookAndFeel (processorInterface)
{
    // The label is cached as an image and redrawn only when a repaint is asked for.
    setBufferedToImage (true);
    setFont (Fonts::INTERTEXT_SM());
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&mLabelLookAndFeel);
}

ZELLabel::~ZELLabel()
{
    // The member look-and-feel goes before the label: nothing may still point at it.
    setLookAndFeel (nullptr);
}

// True only when the parent is a dropdown and session info exists, and then either its property is
// locked for its first node (node 0 when it lists none) or it is connected and its bound parameter
// is locked.
bool ZELLabel::isOwnerSettingLocked() const
{
    const auto* dropdown = dynamic_cast<const ZELDropdownBase*> (getParentComponent());
    auto* session = mProcessorInterface != nullptr ? mProcessorInterface->getSessionInfo() : nullptr;

    if (dropdown == nullptr || session == nullptr)
        return false;

    if (dropdown->mPropertyID.isValid()
        && session->isPropertyLocked (dropdown->mNodeIDs.isEmpty() ? 0 : dropdown->mNodeIDs.getFirst(), dropdown->mPropertyID))
        return true;

    return dropdown->mIsConnected && session->isParameterLocked (dropdown->getBoundParameterID());
}

void ZELLabel::paint (juce::Graphics& g)
{
    paintLabel (g, isMouseOver (false));
}

void ZELLabel::paintLabel (juce::Graphics& g, bool mouseOver)
{
    const auto shown = createShownText (mouseOver);

    // While the inline editor is open it is all there is to see.
    if (isBeingEdited())
        return;

    shown.draw (g, getLocalBounds().toFloat());
}

juce::AttributedString ZELLabel::createShownText (bool mouseOver)
{
    auto text = getText();

    // Each string is removed and the result trimmed in turn, so removing "Hz" from "Rate Hz"
    // leaves "Rate".
    for (const auto& unwanted : mStringsToRemove)
        text = text.replace (unwanted, {}).trim();

    if (const auto* dropdown = dynamic_cast<const ZELDropdownBase*> (getParentComponent()))
        if (dropdown->mLockable && isOwnerSettingLocked())
            text = "[" + text + "]";

    auto colour = mTextColour;

    // With this factor a channel of 200 drops to 142.
    if (mouseOver && mDarkenOnHover && isEnabled())   // isEnabled asks the ancestors too
        colour = colour.darker (0.4f);                // red, green and blue times 1 / 1.4, truncated

    if (mUpperCase)
    {
        // The stored prefix itself is replaced by its upper-case form, so the change outlasts this
        // call.
        mPrefixText = mPrefixText.toUpperCase();
        text = text.toUpperCase();
    }

    const auto& font = getFont();
    juce::AttributedString shown;

    // With a prefix the combined text wraps at words; a lone text never wraps.
    if (mPrefixText.isNotEmpty())
    {
        shown.append (ZELGraphicHelpers::escapeMusicalNotes (mPrefixText, font, mPrefixColour));
        shown.append ("  ");   // in the default attributes
        shown.append (ZELGraphicHelpers::escapeMusicalNotes (text, font, colour));
        shown.setWordWrap (juce::AttributedString::byWord);
    }
    else
    {
        shown = ZELGraphicHelpers::escapeMusicalNotes (text, font, colour);
        shown.setWordWrap (juce::AttributedString::none);
    }

    shown.setJustification (getJustificationType());
    return shown;
}

void ZELLabel::resized()
{
    // Only an open inline editor is restyled; without one this does nothing.
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr)
        return;

    editor->setColour (juce::TextEditor::textColourId, Colors::MONO_000);
    editor->setColour (juce::TextEditor::highlightColourId, Colors::PURPS_400);
    editor->setColour (juce::TextEditor::highlightedTextColourId, Colors::MONO_000);
    editor->setFont (getFont());
    editor->applyFontToAllText (getFont());

    // The indents are compared first, so zero indents cause no call.
    if (editor->getLeftIndent() != 0 || editor->getTopIndent() != 0)
        editor->setIndents (0, 0);

    // The editor covers the label exactly and offers no right-click menu.
    editor->setBounds (getLocalBounds());
    editor->setPopupMenuEnabled (false);
}

void ZELLabel::editorShown (juce::TextEditor* editor)
{
    // After whatever the subclass did to the text: setting text or moving the caret drops a
    // selection, and the editor then opened with the caret before the old value.
    editor->selectAll();
    // The base then notifies the label's listeners and calls onEditorShow, with the text already
    // selected.
    juce::Label::editorShown (editor);
}
