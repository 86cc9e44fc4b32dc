#include "ui/views/ZELFileChooserPresenter.h"

std::function<juce::File (const juce::String&, const juce::File&, const juce::String&, ZELFileChooserPresenter::Mode)>
    ZELFileChooserPresenter::chooseSynchronously;

juce::File ZELFileChooserPresenter::choose (const juce::String& title, const juce::File& start, const juce::String& patterns, Mode mode)
{
    if (chooseSynchronously)
        return chooseSynchronously (title, start, patterns, mode);

    juce::FileChooser chooser (title, start, patterns);
    const auto chosen = mode == Mode::Save ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen();
    return chosen ? chooser.getResult() : juce::File();
}
