#include "presets/ZELPresetXmlReader.h"

#include "presets/base/ZELFileAccess.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
/** Walks text the way JUCE's parser would, but only accepts the well-formed subset: elements
    with quoted attributes, text, comments, CDATA sections and processing instructions, the five
    named entities and numeric character references. On anything else it stops with a reason.
    Accepted text has the nesting depth counted here, so JUCE's recursion is bounded by it. */
class WellFormedScanner
{
public:
    explicit WellFormedScanner (const juce::String& text) : mInput (text.getCharPointer()) {}

    bool run (juce::String& reason)
    {
        if (! skipProlog())
            return fail (reason);

        std::vector<juce::String> openElements;

        if (! readStartTag (openElements))
            return fail (reason);

        while (! openElements.empty())
        {
            const auto c = *mInput;

            if (c == 0)
            {
                mError = "unclosed element <" + openElements.back() + ">";
                return fail (reason);
            }

            if (c == '&')
            {
                if (! readEntity())
                    return fail (reason);

                continue;
            }

            if (c != '<')
            {
                ++mInput;
                continue;
            }

            bool ok = true;

            if (startsWith ("<!--"))
                ok = skipPast (4, "-->", "unterminated comment");
            else if (startsWith ("<![CDATA["))
                ok = skipPast (9, "]]>", "unterminated CDATA section");
            else if (startsWith ("<?"))
                ok = skipPast (2, "?>", "unterminated processing instruction") && onlyMarkupFollowsInstruction();
            else if (startsWith ("</"))
                ok = readEndTag (openElements);
            else if (startsWith ("<!"))
                ok = setError ("declarations are not accepted");
            else
                ok = readStartTag (openElements);

            if (! ok)
                return fail (reason);
        }

        // What follows the document element is never read by the parser.
        return true;
    }

private:
    bool fail (juce::String& reason) const
    {
        reason = mError;
        return false;
    }

    bool setError (const juce::String& error)
    {
        mError = error;
        return false;
    }

    bool startsWith (const char* ascii) const
    {
        const juce::CharPointer_ASCII prefix (ascii);
        return juce::CharacterFunctions::compareUpTo (mInput, prefix, (int) prefix.length()) == 0;
    }

    // Inside an element JUCE's parser skips an instruction together with the white space,
    // comments and instructions after it; when text comes next, it goes back to the instruction
    // to read the text from there, stops at its '<' and starts over: for ever. So inside an
    // element an instruction must be followed, past those, by markup.
    bool onlyMarkupFollowsInstruction()
    {
        const auto afterInstruction = mInput;
        bool skipped = true;

        while (skipped)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
                skipped = skipPast (4, "-->", "unterminated comment");
            else if (startsWith ("<?"))
                skipped = skipPast (2, "?>", "unterminated processing instruction");
            else
                break;
        }

        // One that is not terminated is left for the main loop to report.
        const bool markupFollows = ! skipped || *mInput == '<' || *mInput == 0;
        mInput = afterInstruction;

        return markupFollows || setError ("text after a processing instruction inside an element");
    }

    bool skipPast (int openingLength, const char* terminator, const char* error)
    {
        mInput += openingLength;
        const juce::CharPointer_ASCII end (terminator);
        const int index = mInput.indexOf (end);

        if (index < 0)
            return setError (error);

        mInput += index + (int) end.length();
        return true;
    }

    void skipWhitespace()
    {
        mInput.incrementToEndOfWhitespace();
    }

    // The characters JUCE's parser takes into a tag or attribute name, decided the same way.
    static bool isNameCharacter (juce::juce_wchar c)
    {
        if (c < 160)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';

        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    juce::String readName()
    {
        const auto start = mInput;

        while (isNameCharacter (*mInput))
            ++mInput;

        return juce::String (start, mInput);
    }

    bool skipProlog()
    {
        for (;;)
        {
            skipWhitespace();

            if (*mInput == 0)
                return setError ("no document element");

            bool ok = true;

            if (startsWith ("<!--"))
                ok = skipPast (4, "-->", "unterminated comment");
            else if (startsWith ("<?"))
                ok = skipPast (2, "?>", "unterminated processing instruction");
            else if (startsWith ("<!"))
                ok = setError ("declarations are not accepted");
            else if (*mInput == '<')
                return true;
            else
                ok = setError ("text before the document element");

            if (! ok)
                return false;
        }
    }

    // At '<' of a start tag: reads the tag; an element that is not closed at once is opened.
    bool readStartTag (std::vector<juce::String>& openElements)
    {
        ++mInput;
        const auto name = readName();

        if (name.isEmpty())
            return setError ("tag name missing");

        for (;;)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                mInput += 2;
                return true;
            }

            if (*mInput == '>')
            {
                ++mInput;

                if ((int) openElements.size() >= ZELPresetXmlReader::kMaxNestingDepth)
                    return setError ("elements nested deeper than " + juce::String (ZELPresetXmlReader::kMaxNestingDepth));

                openElements.push_back (name);
                return true;
            }

            if (readName().isEmpty())
                return setError ("unexpected character in <" + name + ">");

            skipWhitespace();

            if (*mInput != '=')
                return setError ("attribute without value in <" + name + ">");

            ++mInput;
            skipWhitespace();

            if (! readQuotedValue())
                return false;
        }
    }

    bool readQuotedValue()
    {
        const auto quote = *mInput;

        if (quote != '"' && quote != '\'')
            return setError ("attribute value without quotes");

        ++mInput;

        for (;;)
        {
            const auto c = *mInput;

            if (c == 0)
                return setError ("unmatched quotes");

            if (c == quote)
            {
                ++mInput;
                return true;
            }

            if (c == '<')
                return setError ("'<' inside an attribute value");

            if (c == '&')
            {
                if (! readEntity())
                    return false;
            }
            else
            {
                ++mInput;
            }
        }
    }

    bool readEndTag (std::vector<juce::String>& openElements)
    {
        mInput += 2;
        const auto name = readName();

        if (name != openElements.back())
            return setError ("</" + name + "> does not close <" + openElements.back() + ">");

        skipWhitespace();

        if (*mInput != '>')
            return setError ("malformed end tag </" + name + ">");

        ++mInput;
        openElements.pop_back();
        return true;
    }

    // At '&': the five named entities or a character reference to a valid code point. The parser
    // reads exactly these characters for them (other forms make it read on past quotes).
    bool readEntity()
    {
        ++mInput;

        for (const char* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWith (named))
            {
                mInput += (int) juce::CharPointer_ASCII (named).length();
                return true;
            }
        }

        if (*mInput != '#')
            return setError ("unknown entity");

        ++mInput;
        const bool hex = (*mInput == 'x' || *mInput == 'X');

        if (hex)
            ++mInput;

        const int maxDigits = hex ? 8 : 12;
        juce::int64 value = 0;
        int digits = 0;

        for (; *mInput != ';'; ++mInput)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*mInput)
                                  : ((*mInput >= '0' && *mInput <= '9') ? (int) (*mInput - '0') : -1);

            if (digit < 0 || ++digits > maxDigits)
                return setError ("malformed character reference");

            value = value * (hex ? 16 : 10) + digit;
        }

        ++mInput;

        if (digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return setError ("character reference out of range");

        return true;
    }

    juce::String::CharPointerType mInput;
    juce::String mError;
};
} // namespace

bool ZELPresetXmlReader::isSafeToParse (const juce::String& text, juce::String& reason)
{
    // JUCE steps through text by the lead byte of each character without looking at the bytes
    // that follow: a character cut off by the end of the text (or by a stray byte) makes every
    // scanner, JUCE's parser too, step over the terminator and read past the text.
    // (The raw length: JUCE's own count of UTF-8 bytes decodes the text and ends at a stray byte.)
    const auto* raw = text.toRawUTF8();

    if (! juce::CharPointer_UTF8::isValidString (raw, (int) juce::jmin (std::strlen (raw), (size_t) std::numeric_limits<int>::max())))
    {
        reason = "not valid UTF-8 text";
        return false;
    }

    return WellFormedScanner (text).run (reason);
}

std::unique_ptr<juce::XmlElement> ZELPresetXmlReader::parseText (const juce::String& text, juce::String& reason)
{
    if (! isSafeToParse (text, reason))
        return {};

    // Built from text alone: the parser has no way to open other files.
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr)
        reason = document.getLastParseError().isNotEmpty() ? document.getLastParseError() : juce::String ("no document element");

    return element;
}

std::unique_ptr<juce::XmlElement> ZELPresetXmlReader::parseFile (const juce::File& file, juce::String& reason)
{
    if (! file.existsAsFile())
    {
        reason = "no such file";
        return {};
    }

    // Opening a FIFO or a device named like a preset could block or never end.
    if (! ZELFileAccess::get().isRegularFile (file))
    {
        reason = "not a regular file";
        return {};
    }

    if (file.getSize() > kMaxFileSize)
    {
        reason = "larger than " + juce::String (kMaxFileSize) + " bytes";
        return {};
    }

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
    {
        reason = "cannot be read";
        return {};
    }

    // Read at most the limit, in case the file grew since its size was asked.
    juce::MemoryBlock content;
    stream.readIntoMemoryBlock (content, kMaxFileSize + 1);

    if ((juce::int64) content.getSize() > kMaxFileSize)
    {
        reason = "larger than " + juce::String (kMaxFileSize) + " bytes";
        return {};
    }

    return parseText (juce::String::createStringFromData (content.getData(), (int) content.getSize()), reason);
}

juce::ValueTree ZELPresetXmlReader::readTree (const juce::File& file, juce::String& reason)
{
    const auto element = parseFile (file, reason);

    if (element == nullptr)
        return {};

    auto tree = juce::ValueTree::fromXml (*element);

    if (! tree.isValid())
        reason = "not a value tree";

    return tree;
}

const juce::XmlElement* ZELPresetXmlReader::findMetaElement (const juce::XmlElement& root)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Meta"))
            return child;

    return nullptr;
}
