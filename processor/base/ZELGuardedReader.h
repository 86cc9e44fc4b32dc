#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Reads preset and sub-preset files (and any other XML text that comes from outside) without
    handing JUCE's parser anything that could crash it or make it read other files.

    JUCE's parser recurses once per nesting level, so a file of a hundred thousand nested
    elements overflows the stack; a DOCTYPE lets it expand entities and read files that the
    document names; and text that is not valid UTF-8 makes it read past the text's end. Text is
    therefore checked first: it must be valid UTF-8 and well-formed XML without a DOCTYPE, with
    known entities only, nested at most kMaxNestingDepth deep. Everything such a document can
    express, JUCE parses to the same elements. Anything else is refused with a reason. */
class ZELPresetXmlReader
{
public:
    ZELPresetXmlReader() = delete;

    /** Deeper than any tree this product writes (about six levels) by a wide margin. */
    static constexpr int kMaxNestingDepth = 128;

    /** Preset files are a few kilobytes; a file beyond this is not one of ours. */
    static constexpr juce::int64 kMaxFileSize = 16 * 1024 * 1024;

    /** Whether text may be handed to JUCE's parser (valid UTF-8 first of all); otherwise
        reason tells why not. */
    static bool isSafeToParse (const juce::String& text, juce::String& reason);

    /** The document element of text, or null (reason set) when the text is refused or does not
        parse. */
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& reason);

    /** The same for a file's content; a missing, unreadable or oversized file is refused. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& reason);

    /** The file's document as a tree; an invalid tree (reason set) when it is refused. */
    static juce::ValueTree readTree (const juce::File& file, juce::String& reason);

    /** The first child element of root whose tag is "Meta", ignoring case; null when none. */
    static const juce::XmlElement* findMetaElement (const juce::XmlElement& root);
};
