#include "ui/toolkit/ZELShownText.h"

#include <limits>

namespace
{
/** How many glyph positions of word fit on a line that starts at glyph first. */
int countFitting (const juce::Array<float>& offsets, int first, float lineWidth)
{
    int last = first + 1;

    while (last + 1 < offsets.size() && offsets[last + 1] - offsets[first] <= lineWidth)
        ++last;

    return last - first;
}

void appendBroken (juce::MemoryOutputStream& result, const juce::String& word, const juce::Font& font, float lineWidth)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (word, glyphs, offsets);

    // JUCE gives one glyph per character here; anything else is appended whole, as before.
    const int length = word.length();

    if (glyphs.size() != length || offsets.size() != length + 1)
    {
        result << word;
        return;
    }

    auto characters = word.getCharPointer();

    for (int first = 0; first < length;)
    {
        const int count = countFitting (offsets, first, lineWidth);

        if (first > 0)
            result << '\n';

        result << juce::String (characters, (size_t) count);
        characters += count;
        first += count;
    }
}
} // namespace

namespace ZELShownText
{
juce::String capLength (const juce::String& text, int maxCharacters)
{
    if (text.length() <= maxCharacters)
        return text;

    return text.substring (0, juce::jmax (0, maxCharacters - 1)) + juce::String::charToString (0x2026);
}

juce::String breakLongWords (const juce::String& text, const juce::Font& font, float lineWidth)
{
    // A word of fewer characters than this fits a line whatever they are (no glyph is wider than
    // twice the font's height); only longer words are measured.
    // A width without bound (or not a number) gives no line to break at: every word stays whole.
    const auto fittingCharacters = lineWidth / juce::jmax (1.0f, 2.0f * font.getHeight());
    const int alwaysFitting = fittingCharacters < 1.0e9f ? juce::jmax (1, (int) fittingCharacters)
                                                         : std::numeric_limits<int>::max();

    // Grows geometrically: a String would copy itself at each line feed added.
    juce::MemoryOutputStream result ((size_t) text.getNumBytesAsUTF8() + 64);

    auto position = text.getCharPointer();

    while (! position.isEmpty())
    {
        const auto start = position;
        const bool blank = position.isWhitespace();
        int length = 0;

        while (! position.isEmpty() && position.isWhitespace() == blank)
        {
            ++position;
            ++length;
        }

        const juce::String run (start, position);

        if (blank || length <= alwaysFitting)
            result << run;
        else
            appendBroken (result, run, font, lineWidth);
    }

    return result.toUTF8();
}
} // namespace ZELShownText
