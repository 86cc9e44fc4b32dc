#pragma once

#include "ui/controls/ZELButton.h"
#include "ui/views/ZELFileChooserPresenter.h"

/** The save icon of the preset bar: a press opens a dialog asking for a file name in the group's
    User folder and returns; the name chosen there is checked (place and name), the node's
    settings written as a sub-preset file and announced with "SUB_PRESET_SAVED" (the group name).
    Every refusal raises a notice and changes nothing: the node keeps its name and no file is
    touched. The dialog closes unanswered with the button (its editor closed or hidden); a press
    while it is open opens no second one. Message thread only. */
class ZELTopBarSaveButton : public ZELButton
{
public:
    explicit ZELTopBarSaveButton (ZELProcessorInterface* processorInterface);
    ~ZELTopBarSaveButton() override;

    void mouseDown (const juce::MouseEvent& event) override;

    /** The save flow for a file the user chose (the dialog's answer); public for the tests.
        Returns whether the file was written. */
    bool saveTo (juce::File chosen);

    static inline const juce::String SUB_PRESET_SAVED { "SUB_PRESET_SAVED" };

    /** Posted at every press, before the save dialog opens; nothing in this product hears it. */
    static inline const juce::String SHOW_SAVE_PRESET_VIEW { "SHOW_SAVE_PRESET_VIEW" };

    int mNodeId = -1;
    juce::String mSubPresetGroupName;

    ZELFileChooserPresenter mSaveDialog;

private:
    void raiseNotice (const juce::String& message, const juce::String& subMessage);
};

/** The random icon of the preset bar: a press loads a sub-preset of the group chosen at random,
    never the loaded one (by name, any case, wherever it lies) and never the User folder's
    "Default". Message thread only. */
class ZELTopBarRandomPresetButton : public ZELButton
{
public:
    explicit ZELTopBarRandomPresetButton (ZELProcessorInterface* processorInterface);
    ~ZELTopBarRandomPresetButton() override;

    void mouseDown (const juce::MouseEvent& event) override;

    /** The files a press may choose from, in master-list order. */
    juce::Array<juce::File> getCandidates() const;

    int mNodeId = -1;
    juce::String mSubPresetGroupName;
};
