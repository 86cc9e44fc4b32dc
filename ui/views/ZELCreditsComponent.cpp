/*
 * Builds the credits as one attributed string when the component is constructed, then lays it out
 * afresh at the current width on each paint. For groups "Code" with A, B and "Art" with C, the
 * text is "Code:\nA, B\n\nArt:\nC".
 */
#include "ui/views/ZELCreditsComponent.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

ZELCreditsComponent::ZELCreditsComponent (ZELCredits::CreditsList list)
{
    mText.setJustification (juce::Justification::topLeft);
    mText.setWordWrap (juce::AttributedString::byWord);
    mText.setReadingDirection (juce::AttributedString::natural);
    mText.setLineSpacing (2.0f);

    for (size_t i = 0; i < list.groups.size(); ++i)
    {
        const auto& group = list.groups[i];

        // The separator goes before every group except the first, so there is no trailing blank
        // line.
        if (i > 0)
            mText.append ("\n\n", Fonts::INTERTEXT_BASE(), Colors::MONO_100);

        mText.append (group.title + ":\n", Fonts::INTERTEXT_BASE(), Colors::MONO_100);
        mText.append (group.names.joinIntoString (", "), Fonts::INTERTEXT_SM(), Colors::MONO_300);
    }
}

ZELCreditsComponent::~ZELCreditsComponent() = default;

void ZELCreditsComponent::paint (juce::Graphics& g)
{
    // The layout is rebuilt on every paint, so the text always wraps to the current width without
    // caching.
    juce::TextLayout layout;
    layout.createLayout (mText, (float) getWidth());
    layout.draw (g, getLocalBounds().toFloat());
}
