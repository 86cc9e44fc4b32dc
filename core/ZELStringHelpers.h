#pragma once

#include <juce_core/juce_core.h>

/** Targets of ZELStringHelpers::convertCase. */
enum class ZELTextCase : int
{
    Unchanged = 0,
    Lower = 1,
    Upper = 2,
    Capitalized = 3,                 // capitalised words, trimmed
    CapitalizedWithSpecialWords = 4, // the same, listed abbreviations restored
    Sentence = 5,                    // sentence case
    SentenceWithSpecialWords = 6     // sentence case, listed abbreviations restored
};

/** Letter-case conversions of display texts that keep technical abbreviations ("LFO", "kHz",
    "dB") in their usual spelling. Pure functions, usable from any thread.

    Only ASCII characters are classified and re-cased here; every other code point is left as it
    is and counts as a letter that has no upper case, so a word starting with "é" keeps it. */
class ZELStringHelpers
{
public:
    ZELStringHelpers() = delete;

    /** Dispatches to the conversion that textCase names; an unknown value returns the text. */
    static juce::String convertCase (const juce::String& text, ZELTextCase textCase);

    /** Lower-cases the text (trimming it when asked), then upper-cases the first character of
        every word and every character right after punctuation ("low-pass" gives "Low-Pass"). */
    static juce::String toCapitalizedCase (const juce::String& text, bool restoreSpecialWords, bool trim);

    /** Lower-cases and trims the text, then upper-cases its first letter. The third argument
        has no effect; it is kept for callers that pass one. */
    static juce::String toSentenceCase (const juce::String& text, bool restoreSpecialWords, bool unused = false);

    /** Replaces every blank-separated word that equals a listed abbreviation ignoring case by
        the list's spelling. Splits at single blanks only, so the spacing is kept; a word with
        punctuation attached does not match. */
    static juce::String restoreSpecialWords (const juce::String& text);

    /** The length of the longest beginning of UTF-8 text (size bytes) that holds at most
        maxBytes and does not end inside a character: a character cut in two at the end (by a
        size limit) would make the text invalid UTF-8. */
    static size_t getUtf8PrefixLength (const char* data, size_t size, size_t maxBytes);
};
