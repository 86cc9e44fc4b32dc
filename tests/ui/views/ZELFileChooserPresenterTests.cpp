// The file dialog's presenter through its seam: one dialog at a time, each answered once and only
// to its own caller, and the ways a dialog closes unanswered. (The real dialog, opened by the
// editor's Save button: tests/ui/views/window/ZELEditorPopupsWindowTests.cpp.)
#include "ui/views/ZELFileChooserPresenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_zel_file_chooser_presenter_tests
{
using Presenter = ZELFileChooserPresenter;

/** Records every dialog asked for and keeps its answer's function. */
struct Seam
{
    Seam()
    {
        Presenter::presentForTests = [this] (const Presenter::Request& request, Presenter::Chosen onChosen)
        {
            titles.add (request.title);
            answers.push_back (std::move (onChosen));
        };
    }

    ~Seam() { Presenter::presentForTests = nullptr; }

    juce::StringArray titles;
    std::vector<Presenter::Chosen> answers;
};

Presenter::Request request (const juce::String& title)
{
    return { title, juce::File(), "*.xml", Presenter::Mode::Save };
}

TEST (FileChooserPresenter, OneDialogAtATimeEachAnsweredOnceToItsOwnCaller)
{
    Seam seam;
    Presenter presenter;
    juce::StringArray heard;
    const auto hear = [&] (const juce::String& who)
    { return [&heard, who] (const juce::File& chosen)
      { heard.add (who + " " + chosen.getFileName()); }; };

    EXPECT_TRUE (presenter.open (nullptr, request ("First"), hear ("first")));
    EXPECT_TRUE (presenter.isOpen());
    EXPECT_FALSE (presenter.open (nullptr, request ("Second"), hear ("second"))); // one is open
    EXPECT_EQ (seam.titles, juce::StringArray ("First"));

    seam.answers[0](juce::File ("/tmp/a.xml"));
    seam.answers[0](juce::File ("/tmp/b.xml")); // a dialog answers once
    EXPECT_EQ (heard, juce::StringArray ("first a.xml"));
    EXPECT_FALSE (presenter.isOpen());

    EXPECT_TRUE (presenter.open (nullptr, request ("Third"), hear ("third")));
    seam.answers[0](juce::File ("/tmp/c.xml")); // never to the next dialog's caller
    seam.answers[1](juce::File()); // cancelled
    EXPECT_EQ (heard, juce::StringArray ({ "first a.xml", "third " }));
}

struct ClosingCase
{
    const char* name;
    std::function<void (std::unique_ptr<Presenter>&, std::unique_ptr<juce::Component>& owner)> close;
};

class FileChooserPresenterClosing : public ::testing::TestWithParam<ClosingCase>
{
};

TEST_P (FileChooserPresenterClosing, ADialogClosedUnansweredNeverAnswers)
{
    Seam seam;
    auto presenter = std::make_unique<Presenter>();
    auto owner = std::make_unique<juce::Component>();
    int heard = 0;

    ASSERT_TRUE (presenter->open (owner.get(), request ("Save preset"), [&] (const juce::File&)
                                  { ++heard; }));
    GetParam().close (presenter, owner);

    // The dialog JUCE closes answers later, from the message loop: after its caller has gone.
    seam.answers[0](juce::File ("/tmp/late.xml"));
    EXPECT_EQ (heard, 0);

    if (presenter != nullptr)
    {
        EXPECT_FALSE (presenter->isOpen());
        EXPECT_TRUE (presenter->open (nullptr, request ("Again"), [&] (const juce::File&)
                                      { ++heard; }));
        seam.answers[1](juce::File ("/tmp/again.xml"));
        EXPECT_EQ (heard, 1);
    }
}

const ClosingCase closingCases[] = {
    { "ThePresenterDeleted", [] (auto& presenter, auto&) { presenter.reset(); } },
    { "Closed", [] (auto& presenter, auto&) { presenter->close(); } },
    { "ItsOwnerDeleted", [] (auto&, auto& owner) { owner.reset(); } },
};

INSTANTIATE_TEST_SUITE_P (Ways, FileChooserPresenterClosing, ::testing::ValuesIn (closingCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace test_zel_file_chooser_presenter_tests
