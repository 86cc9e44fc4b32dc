#include "core/ZELStringHelpers.h"

#include "constants/ZELTextCaseSpecialWords.h"

#include <algorithm>
#include <vector>

namespace
{
// The C library's classification is undefined for negative chars (every byte of a non-ASCII
// character) and depends on the locale, so the ASCII classes are spelled out here.
bool isAscii (juce::juce_wchar c)        { return c >= 0 && c < 128; }
bool isAsciiSpace (juce::juce_wchar c)   { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isAsciiLetter (juce::juce_wchar c)  { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit (juce::juce_wchar c)   { return c >= '0' && c <= '9'; }
bool isAsciiPunctuation (juce::juce_wchar c)
{
    return c > ' ' && c < 127 && ! isAsciiLetter (c) && ! isAsciiDigit (c);
}

juce::juce_wchar toAsciiUpper (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') ? (juce::juce_wchar) (c - 'a' + 'A') : c;
}

std::vector<juce::juce_wchar> toCodePoints (const juce::String& text)
{
    std::vector<juce::juce_wchar> codePoints;
    codePoints.reserve ((size_t) text.length());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        codePoints.push_back (p.getAndAdvance());

    return codePoints;
}

juce::String fromCodePoints (const std::vector<juce::juce_wchar>& codePoints)
{
    if (codePoints.empty())
        return {};

    return juce::String (juce::CharPointer_UTF32 (codePoints.data()), codePoints.size());
}
} // namespace

juce::String ZELStringHelpers::convertCase (const juce::String& text, ZELTextCase textCase)
{
    switch (textCase)
    {
        case ZELTextCase::Unchanged:                   return text;
        case ZELTextCase::Lower:                       return text.toLowerCase();
        case ZELTextCase::Upper:                       return text.toUpperCase();
        case ZELTextCase::Capitalized:                 return toCapitalizedCase (text, false, true);
        case ZELTextCase::CapitalizedWithSpecialWords: return toCapitalizedCase (text, true, true);
        case ZELTextCase::Sentence:                    return toSentenceCase (text, false, false);
        case ZELTextCase::SentenceWithSpecialWords:    return toSentenceCase (text, true, false);
    }

    return text;
}

juce::String ZELStringHelpers::toCapitalizedCase (const juce::String& text, bool shouldRestoreSpecialWords, bool trim)
{
    auto lower = text.toLowerCase();

    if (trim)
        lower = lower.trim();

    auto codePoints = toCodePoints (lower);
    bool atWordStart = true;

    for (auto& c : codePoints)
    {
        if (isAsciiSpace (c) || isAsciiPunctuation (c))
        {
            atWordStart = true;
        }
        else if (atWordStart)
        {
            // A digit or a non-ASCII character takes the word start too ("3d view" gives
            // "3d View"); only ASCII letters change.
            if (isAscii (c))
                c = toAsciiUpper (c);

            atWordStart = false;
        }
    }

    auto result = fromCodePoints (codePoints);

    if (shouldRestoreSpecialWords)
    {
        if (trim)
            result = result.trim();

        result = restoreSpecialWords (result);
    }

    return trim ? result.trim() : result;
}

juce::String ZELStringHelpers::toSentenceCase (const juce::String& text, bool shouldRestoreSpecialWords, bool)
{
    const auto lower = text.toLowerCase().trim();

    if (lower.isEmpty())
        return lower;

    auto codePoints = toCodePoints (lower);

    for (auto& c : codePoints)
    {
        if (! isAscii (c))
            break;   // a letter outside ASCII has no upper case here; it is the first letter

        if (isAsciiLetter (c))
        {
            c = toAsciiUpper (c);
            break;
        }
    }

    auto result = fromCodePoints (codePoints);

    if (shouldRestoreSpecialWords)
        result = restoreSpecialWords (result.trim());

    return result.trim();
}

juce::String ZELStringHelpers::restoreSpecialWords (const juce::String& text)
{
    juce::StringArray words;
    int start = 0;

    // Cut at every single blank: two blanks in a row give an empty word, so joining the words
    // with one blank each gives back the spacing.
    for (;;)
    {
        const int blank = text.indexOfChar (start, ' ');

        if (blank < 0)
        {
            words.add (text.substring (start));
            break;
        }

        words.add (text.substring (start, blank));
        start = blank + 1;
    }

    for (auto& word : words)
    {
        for (const auto& special : ZELTextCaseSpecialWords)
        {
            if (word.equalsIgnoreCase (special))
            {
                word = special;
                break;
            }
        }
    }

    return words.joinIntoString (" ");
}

size_t ZELStringHelpers::getUtf8PrefixLength (const char* data, size_t size, size_t maxBytes)
{
    const auto length = std::min (size, maxBytes);

    if (length == 0)
        return 0;

    // The start of the last character: back over at most three continuation bytes (10xxxxxx).
    auto start = length - 1;

    while (start > 0 && length - start < 4 && (static_cast<unsigned char> (data[start]) & 0xc0) == 0x80)
        --start;

    // The bytes its lead byte announces: 11110xxx four, 1110xxxx three, 110xxxxx two.
    const auto lead = static_cast<unsigned char> (data[start]);
    size_t needed = 1;

    if (lead >= 0xf0)
        needed = 4;
    else if (lead >= 0xe0)
        needed = 3;
    else if (lead >= 0xc0)
        needed = 2;

    return start + needed > length ? start : length;
}
