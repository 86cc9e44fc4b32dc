#include "ui/views/ZELChangelogViewport.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "presets/base/ZELFolderManager.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace Fonts = ZELInterfaceDefines::Fonts;

void ZELChangelogViewport::ChangelogComponent::paint (juce::Graphics& g)
{
    mLayout.draw (g, juce::Rectangle<int> (14, 0, getWidth(), getHeight()).toFloat());
}

ZELChangelogViewport::ZELChangelogViewport (ZELProcessorInterface* processorInterface, juce::String version)
    : ZELComponent (processorInterface),
      mVersion (std::move (version))
{
    mViewport.setViewedComponent (&mContent, false);
    mViewport.setScrollBarsShown (true, false, true, false);
    ZELGraphicHelpers::setPresetScrollBarStyle (mViewport);
    addAndMakeVisible (mViewport);
}

ZELChangelogViewport::~ZELChangelogViewport() = default;

void ZELChangelogViewport::resized()
{
    mViewport.setBounds (getLocalBounds());
}

bool ZELChangelogViewport::isVersionHeading (const juce::String& line)
{
    const auto trimmed = line.trim();
    return trimmed.containsChar ('.') && trimmed.containsOnly ("0123456789.");
}

juce::AttributedString ZELChangelogViewport::buildText (const juce::String& fileText)
{
    juce::StringArray lines;
    lines.addLines (fileText.trim().replaceCharacter ('\r', '\n'));

    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (isVersionHeading (line))
        {
            if (i > 0)
                text.append ("\n", Fonts::INTERTEXT_SM());

            text.append (line.trim() + "\n", Fonts::INTERTEXT_LG());
        }
        else
        {
            text.append (line + "\n", Fonts::INTERTEXT_SM());
        }
    }

    text.setColour (ZELInterfaceDefines::Colors::MONO_100);
    return text;
}

void ZELChangelogViewport::paint (juce::Graphics&)
{
    if (mContent.mLayout.getNumLines() > 0)
        return;

    const auto file = ZELFolderManager::getUpdateChangelog (mVersion);

    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto scrollBar = mViewport.getScrollBarThickness();
    mContent.mLayout.createLayout (buildText (file.loadFileAsString()), (float) (getWidth() - scrollBar - 35));
    mContent.setBounds (mContent.getX(), mContent.getY(), getWidth() - scrollBar,
                        juce::roundToInt (mContent.mLayout.getHeight()) + 16);
    mContent.setVisible (true);
}
