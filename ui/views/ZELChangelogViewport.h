#pragma once

#include "ui/toolkit/ZELComponent.h"

#include <limits>

/** The release notes of a version in an update card: the beginning of the version's
    "Changelog.txt" from the updates folder (as much as a card shows), read on the first paint
    that finds it, version-number lines as large headings and the rest as small body text, in a
    viewport that scrolls vertically only. The text is laid out once and not refreshed. Message
    thread only. */
class ZELChangelogViewport : public ZELComponent
{
public:
    /** The viewed component: the laid-out notes, 14 pixels in from its left edge. */
    class ChangelogComponent : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

        juce::TextLayout mLayout;
    };

    ZELChangelogViewport (ZELProcessorInterface* processorInterface, juce::String version);
    ~ZELChangelogViewport() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The most lines of notes shown: laying out many short lines costs the message thread
        about 5 µs each, and a card's notes are a few hundred lines. */
    static constexpr int maxLines = 1000;

    /** Whether a trimmed line is a version heading: at least one "." and only digits and points. */
    static bool isVersionHeading (const juce::String& line);

    /** The notes' text as it is shown: carriage returns become line feeds (so CR LF shows an
        empty line after every line), headings trimmed in INTERTEXT_LG with an empty line before
        each but a first-line one, body lines untrimmed in INTERTEXT_SM, all in MONO_100. A word
        wider than lineWidth is broken where it meets the line's end; lines after the first
        maxLines are left out. */
    static juce::AttributedString buildText (const juce::String& fileText,
                                             float lineWidth = std::numeric_limits<float>::max());

    const juce::String mVersion;
    juce::Viewport mViewport;
    ChangelogComponent mContent;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELChangelogViewport)
};
