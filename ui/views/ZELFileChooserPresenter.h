#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one way the panels ask the user for a file: a native dialog, shown modally.

    Tests replace chooseSynchronously to answer without a dialog; empty, JUCE's FileChooser is
    shown (a save dialog warns before overwriting). Message thread only. */
struct ZELFileChooserPresenter
{
    enum class Mode
    {
        Open,
        Save
    };

    /** Returns the chosen file, or a default File when the dialog was cancelled. */
    static std::function<juce::File (const juce::String& title, const juce::File& start, const juce::String& patterns, Mode mode)> chooseSynchronously;

    static juce::File choose (const juce::String& title, const juce::File& start, const juce::String& patterns, Mode mode);
};
