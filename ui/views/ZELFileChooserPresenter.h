#pragma once

#include "ui/toolkit/ZELOwnerWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The way the panels ask the user for a file: JUCE's dialog, opened asynchronously. open returns
    at once and the host's message loop runs the dialog, so that the host's window goes on while
    it is open; the answer arrives later through onChosen (a save dialog warns before
    overwriting).

    One dialog at a time: while it is open, open does nothing. It closes unanswered when this
    presenter is deleted, when close is called, and when its owner is deleted or stops showing
    (ZELOwnerWatch), so that onChosen never runs once the presenter has gone.

    Tests set presentForTests to answer without a dialog, at once or later. Message thread
    only. */
class ZELFileChooserPresenter
{
public:
    enum class Mode
    {
        Open,
        Save
    };

    struct Request
    {
        juce::String title;
        juce::File start;
        juce::String patterns;
        Mode mode = Mode::Open;
    };

    /** Hears the chosen file, or a default File when the user cancelled. */
    using Chosen = std::function<void (const juce::File&)>;

    ZELFileChooserPresenter();
    ~ZELFileChooserPresenter();

    /** Opens the dialog for the owner (null: for as long as this presenter lives). Returns
        whether it opened: false while one is open. */
    bool open (juce::Component* owner, Request request, Chosen onChosen);

    /** Closes the open dialog unanswered. */
    void close();

    bool isOpen() const noexcept { return static_cast<bool> (mOnChosen); }

    static std::function<void (const Request&, Chosen)> presentForTests;

private:
    void answer (int ticket, const juce::File& chosen);

    std::unique_ptr<juce::FileChooser> mChooser;
    std::unique_ptr<ZELOwnerWatch> mOwnerWatch;
    Chosen mOnChosen;
    int mTicket = 0; // the open dialog's; answers to others are dropped
    std::shared_ptr<bool> mAlive = std::make_shared<bool> (true); // answers hold it weakly

    JUCE_DECLARE_NON_COPYABLE (ZELFileChooserPresenter)
};
