/*
 * Wraps a single-line juce::TextEditor in a component with a pill-shaped shadow and controls when
 * the field may hold keyboard focus. The field asks for focus only after mouseDown sees a click
 * inside it. That click also registers this object as a global mouse listener, so the next click
 * anywhere arrives in mouseDown as well and releases the focus. Return, Escape and focus loss
 * release it through the listener callbacks.
 */
#include "ui/controls/ZELTextEditor.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"

ZELTextEditor::ZELTextEditor (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mEditor (std::make_unique<juce::TextEditor>())
{
    setBufferedToImage (true);
    mShadow->setShadowEnabled (true);
    mShadow->setHideWhenDisabled (false);

    mEditor->setColour (juce::TextEditor::textColourId, ZELInterfaceDefines::Colors::MONO_400);
    mEditor->setSelectAllWhenFocused (true);
    mEditor->setJustification (juce::Justification::centred);
    mEditor->setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    mEditor->setWantsKeyboardFocus (false);   // granted only by a click in the field
    mEditor->setMultiLine (false, false);
    mEditor->addListener (this);
    mEditor->setIndents (0, 0);

    addAndMakeVisible (*mEditor);

    // Clicks on the field (a child) reach mouseDown too.
    addMouseListener (this, true);
}

ZELTextEditor::~ZELTextEditor()
{
    mEditor->removeListener (this);
    // The desktop keeps a pointer to this listener, so it is removed before the object goes away.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    mEditor.reset();
}

void ZELTextEditor::resized()
{
    mEditor->setBounds (getLocalBounds());

    juce::Path outline;
    // A corner radius of half the height makes the shadow a pill with fully round ends.
    outline.addRoundedRectangle (getLocalBounds().toFloat(), (float) getHeight() * 0.5f);
    mShadow->setCustomPath (outline);
}

void ZELTextEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;

    if (clicked == mEditor.get() || mEditor->isParentOf (clicked))
    {
        // Until the focus is given up, a click anywhere in the process comes here too.
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        mEditor->setWantsKeyboardFocus (true);
        mEditor->grabKeyboardFocus();
        return;
    }

    // A click outside the field ends the global listening started above. After Return or Escape
    // the listener stays registered until such a click.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    releaseFocus();
}

void ZELTextEditor::releaseFocus()
{
    // Cleared first so the field cannot take focus back until another click inside it.
    mEditor->setWantsKeyboardFocus (false);

    if (mEditor->hasKeyboardFocus (true))
        mEditor->giveAwayKeyboardFocus();
}

void ZELTextEditor::textEditorReturnKeyPressed (juce::TextEditor&) { releaseFocus(); }
void ZELTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&) { releaseFocus(); }
void ZELTextEditor::textEditorFocusLost (juce::TextEditor&)        { releaseFocus(); }
