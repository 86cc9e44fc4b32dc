#pragma once

#include "core/ZELProcessorInterface.h"
#include "ui/toolkit/ZELNewShadows.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The system's text label. It paints its own text: an optional coloured prefix followed by two
    spaces, sharp and flat signs in the symbol face, upper case on request, darker while the mouse
    is over it (never below a disabled ancestor), with listed substrings removed, and between "["
    and "]" when it is a dropdown's text box and the dropdown's setting is locked in the session.
    While its inline editor is open it draws nothing but the editor, which its own look-and-feel
    styles (a MONO_800 pill on a shadow, no outline, a MONO_200 caret, the selection on PURPS_400);
    the editor opens with its whole text selected.

    Creators set the public members directly. Message thread only. */
class ZELLabel : public juce::Label,
                 public ZELProcessorAccess
{
public:
    /** The look of the inline editor. */
    class ZELLabelLookAndFeel : public juce::LookAndFeel_V4,
                                public ZELProcessorAccess
    {
    public:
        explicit ZELLabelLookAndFeel (ZELProcessorInterface* processorInterface);

        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

        ZELNewShadows mShadows;
        int mCornerRadius = 0;            // used instead of half the height when mUseCornerRadius is set
        bool mUseCornerRadius = false;
        bool mFillBackground = true;
    };

    explicit ZELLabel (ZELProcessorInterface* processorInterface);
    ~ZELLabel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The inline editor opens with all of its text selected, so that typing replaces it.
        Subclasses that change the editor's text call this last. */
    void editorShown (juce::TextEditor* editor) override;

    /** What paint draws, with the mouse over the label or not (the gallery shows both). */
    void paintLabel (juce::Graphics& g, bool mouseOver);

    /** The text as paint lays it out, with the mouse over the label or not. In upper-case mode
        this rewrites mPrefixText in capitals. */
    juce::AttributedString createShownText (bool mouseOver);

    /** Whether the label is a dropdown's text box whose bound property or parameter the session
        holds locked (the dropdown's own lock-marker flag not considered). */
    bool isOwnerSettingLocked() const;

    juce::Colour mTextColour;
    juce::String mPrefixText;
    juce::Colour mPrefixColour;   // transparent black
    ZELLabelLookAndFeel mLabelLookAndFeel;
    bool mUpperCase = false;      // rewrites mPrefixText in capitals at each paint
    bool mDarkenOnHover = false;
    juce::StringArray mStringsToRemove;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELLabel)
};
