#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ZELCredits
{
/** Groups of credited names, each under a title, in display order. */
struct CreditsList
{
    struct Group
    {
        juce::String title;
        juce::StringArray names;
    };

    std::vector<Group> groups;
};
} // namespace ZELCredits

/** A passive block of credits: each group's title and a colon in INTERTEXT_BASE (MONO_100), its
    names joined by ", " in INTERTEXT_SM (MONO_300), an empty line between groups; word-wrapped to
    the component's width with 2 pixels of extra line spacing. Its owner sizes it. */
class ZELCreditsComponent : public juce::Component
{
public:
    explicit ZELCreditsComponent (ZELCredits::CreditsList list);
    ~ZELCreditsComponent() override;

    void paint (juce::Graphics& g) override;

    juce::AttributedString mText;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELCreditsComponent)
};
