/*
 * Opens one asynchronous file dialog at a time and passes its answer on at most once. Every open
 * takes a new ticket and close bumps it, so answer drops replies carrying older tickets; the weak
 * mAlive pointer drops replies that arrive after the presenter is gone.
 */
#include "ui/views/ZELFileChooserPresenter.h"

std::function<void (const ZELFileChooserPresenter::Request&, ZELFileChooserPresenter::Chosen)> ZELFileChooserPresenter::presentForTests;

ZELFileChooserPresenter::ZELFileChooserPresenter() = default;

ZELFileChooserPresenter::~ZELFileChooserPresenter()
{
    close();
}

bool ZELFileChooserPresenter::open (juce::Component* owner, Request request, Chosen onChosen)
{
    if (isOpen())
        return false;

    const auto ticket = ++mTicket;
    // A null onChosen becomes a no-op so that isOpen, which tests mOnChosen, still reports the
    // dialog as open.
    mOnChosen = onChosen ? std::move (onChosen) : [] (const juce::File&) {};
    mOwnerWatch.reset();

    if (owner != nullptr)
        mOwnerWatch = std::make_unique<ZELOwnerWatch> (*owner, [this]
                                                       { close(); });

    auto reply = [this, alive = std::weak_ptr<bool> (mAlive), ticket] (const juce::File& chosen)
    {
        if (! alive.expired())
            answer (ticket, chosen);
    };

    if (presentForTests)
    {
        presentForTests (request, std::move (reply));
        return true;
    }

    using Browser = juce::FileBrowserComponent;
    const auto flags = request.mode == Mode::Save ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
                                                  : Browser::openMode | Browser::canSelectFiles;

    // Deleting the chooser closes its dialog, whichever JUCE shows (its own, or zenity's).
    mChooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns);
    mChooser->launchAsync (flags, [reply] (const juce::FileChooser& chooser)
                           { reply (chooser.getResult()); });
    return true;
}

void ZELFileChooserPresenter::close()
{
    // Example: open took ticket 1; close makes mTicket 2, so the late reply carrying 1 is ignored.
    ++mTicket;
    mOnChosen = nullptr;
    mChooser.reset();
}

void ZELFileChooserPresenter::answer (int ticket, const juce::File& chosen)
{
    if (ticket != mTicket || ! mOnChosen)
        return;

    // The dialog has closed; the chooser stays until the next one opens or this presenter goes.
    auto onChosen = std::move (mOnChosen);
    // Cleared before the call, so isOpen is already false and onChosen may open the next dialog.
    mOnChosen = nullptr;

    // It may delete this presenter: nothing after it.
    onChosen (chosen);
}
