/*
 * Shows a version's release notes in a scrolling card, and reads the file lazily. readNotes loads
 * a bounded beginning of the changelog and rejects anything outside the content root or not valid
 * UTF-8. buildText turns that text into styled lines. The first paint that gets notes lays them
 * out into mContent. Every later paint returns at once, so the notes are never re-read or
 * re-wrapped after a resize. A missing file leaves the layout empty, so each paint tries again.
 */
#include "ui/views/ZELChangelogViewport.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELStringHelpers.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELShownText.h"

#include <optional>

namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The beginning of the notes that the card shows; nothing when the file is missing, not a
    regular file, reached through a link out of the content root, or not UTF-8 text. */
std::optional<juce::String> readNotes (const juce::File& file)
{
    // A default-constructed File, a missing file and a path outside the content root are all
    // rejected before any bytes are read.
    if (file == juce::File() || ! file.existsAsFile() || ! ZELFolderManager::isInsideContentRoot (file))
        return std::nullopt;

    juce::MemoryBlock bytes;
    juce::String reason;

    // Reads at most MAX_CHANGELOG_BYTES. A failed read drops the notes, and the reason is not
    // used.
    if (! ZELGuardedReader::readBeginning (file, ZELOnlineServicesDefines::MAX_CHANGELOG_BYTES, bytes, reason))
        return std::nullopt;

    const auto* data = static_cast<const char*> (bytes.getData());
    // The text is cut to the length the helper reports for these bytes. That prefix must still
    // pass the UTF-8 check below.
    const auto length = ZELStringHelpers::getUtf8PrefixLength (data, bytes.getSize(), bytes.getSize());

    if (! juce::CharPointer_UTF8::isValidString (data, (int) length))
        return std::nullopt;

    return juce::String::fromUTF8 (data, (int) length);
}
} // namespace

void ZELChangelogViewport::ChangelogComponent::paint (juce::Graphics& g)
{
    // The text starts 14 pixels in from the left edge. The width passed in paint leaves a right
    // margin of 21 pixels inside the content, because 35 minus 14 is 21.
    mLayout.draw (g, juce::Rectangle<int> (14, 0, getWidth(), getHeight()).toFloat());
}

ZELChangelogViewport::ZELChangelogViewport (ZELProcessorInterface* processorInterface, juce::String version)
    : ZELComponent (processorInterface),
      mVersion (std::move (version))
{
    // False means the viewport does not delete mContent. mContent is a member, so its lifetime
    // belongs to this object.
    mViewport.setViewedComponent (&mContent, false);
    // The vertical scroll bar appears only when needed, and there is no horizontal bar. Vertical
    // scrolling without the bar is also allowed.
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
    // For example, "1.4.0" and "." are headings, while "14" and "v1.4" are not.
    return trimmed.containsChar ('.') && trimmed.containsOnly ("0123456789.");
}

juce::AttributedString ZELChangelogViewport::buildText (const juce::String& fileText, float lineWidth)
{
    juce::StringArray lines;
    // Each CR becomes LF before splitting, so CR LF yields an extra empty line.
    lines.addLines (fileText.trim().replaceCharacter ('\r', '\n'));
    // Keeps the first maxLines lines. Nothing is removed when there are that many or fewer.
    lines.removeRange (maxLines, lines.size());

    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (isVersionHeading (line))
        {
            // The blank line goes in at the small size, so the gap above a heading stays small.
            if (i > 0)
                text.append ("\n", Fonts::INTERTEXT_SM());

            text.append (ZELShownText::breakLongWords (line.trim(), Fonts::INTERTEXT_LG(), lineWidth) + "\n", Fonts::INTERTEXT_LG());
        }
        else
        {
            text.append (ZELShownText::breakLongWords (line, Fonts::INTERTEXT_SM(), lineWidth) + "\n", Fonts::INTERTEXT_SM());
        }
    }

    // The colour is applied after all the appends, so it covers the whole text.
    text.setColour (ZELInterfaceDefines::Colors::MONO_100);
    return text;
}

void ZELChangelogViewport::paint (juce::Graphics&)
{
    // The layout is already built, so the notes are neither re-read nor re-laid out.
    if (mContent.mLayout.getNumLines() > 0)
        return;

    const auto notes = readNotes (ZELFolderManager::getUpdateChangelog (mVersion));

    if (! notes.has_value())
        return;

    const auto scrollBar = mViewport.getScrollBarThickness();
    // For example, a width of 300 and a scroll bar of 8 give a line width of 257.
    const auto lineWidth = (float) (getWidth() - scrollBar - 35);
    mContent.mLayout.createLayout (buildText (*notes, lineWidth), lineWidth);
    // The content's height is the layout's height plus 16 pixels of bottom padding. Its width
    // stops at the scroll bar.
    mContent.setBounds (mContent.getX(), mContent.getY(), getWidth() - scrollBar,
                        juce::roundToInt (mContent.mLayout.getHeight()) + 16);
    mContent.setVisible (true);
}
