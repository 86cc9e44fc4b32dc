#include "core/ZELGuardedReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Limits = ZELGuardedReader::Limits;

/** Walks text the way JUCE's parser would, but only accepts the well-formed subset: elements
    with quoted attributes, text, comments, CDATA sections and processing instructions, the five
    named entities and numeric character references. On anything else it stops with a reason.
    Accepted text has its nesting depth, nodes and attributes counted here, so JUCE's recursion
    and the work of its parser are bounded by the limits. Every character is looked at a bounded
    number of times: the scan is linear in the text. */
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

            if (! readMarkup (openElements))
                return fail (reason);
        }

        // What follows the document element is never read by the parser.
        return true;
    }

private:
    // At '<' inside an element.
    bool readMarkup (std::vector<juce::String>& openElements)
    {
        if (startsWith ("<!--"))
            return countNode() && skipPast (4, "-->", "unterminated comment");

        if (startsWith ("<![CDATA["))
            return countNode() && skipPast (9, "]]>", "unterminated CDATA section");

        if (startsWith ("<?"))
            return countNode() && skipPast (2, "?>", "unterminated processing instruction") && onlyMarkupFollowsInstruction();

        if (startsWith ("</"))
            return readEndTag (openElements);

        if (startsWith ("<!"))
            return setError ("declarations are not accepted");

        return readStartTag (openElements);
    }

    // Every element, comment, CDATA section and instruction inside the document element is a
    // node that JUCE's parser builds or walks.
    bool countNode()
    {
        return ++mNodes <= Limits::maxNodes || setError ("more than " + juce::String (Limits::maxNodes) + " nodes");
    }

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
    // element an instruction must be followed, past those, by markup. What is skipped here is
    // not walked again, so a long run of instructions stays linear.
    bool onlyMarkupFollowsInstruction()
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                if (! (countNode() && skipPast (4, "-->", "unterminated comment")))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! (countNode() && skipPast (2, "?>", "unterminated processing instruction")))
                    return false;
            }
            else
            {
                break;
            }
        }

        return *mInput == '<' || *mInput == 0 || setError ("text after a processing instruction inside an element");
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
        if (! countNode())
            return false;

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

                if ((int) openElements.size() >= Limits::maxNestingDepth)
                    return setError ("elements nested deeper than " + juce::String (Limits::maxNestingDepth));

                openElements.push_back (name);
                return true;
            }

            if (readName().isEmpty())
                return setError ("unexpected character in <" + name + ">");

            // Each attribute name goes through JUCE's global string pool.
            if (++mAttributes > Limits::maxAttributes)
                return setError ("more than " + juce::String (Limits::maxAttributes) + " attributes");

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
    int mNodes = 0;
    int mAttributes = 0;
};

juce::String tooLarge (juce::int64 maxSize)
{
    return "larger than " + juce::String (maxSize) + " bytes";
}

/** Closes a descriptor when it goes. */
struct ScopedDescriptor
{
    explicit ScopedDescriptor (int d) : descriptor (d) {}
    ~ScopedDescriptor() { if (descriptor >= 0) ::close (descriptor); }

    const int descriptor;
    JUCE_DECLARE_NON_COPYABLE (ScopedDescriptor)
};
} // namespace

bool ZELGuardedReader::readFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content, juce::String& reason)
{
    return read (file, maxSize, false, content, reason);
}

bool ZELGuardedReader::readBeginning (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content, juce::String& reason)
{
    return read (file, maxSize, true, content, reason);
}

bool ZELGuardedReader::read (const juce::File& file, juce::int64 maxSize, bool keepBeginning, juce::MemoryBlock& content, juce::String& reason)
{
    content.reset();
    const auto path = file.getFullPathName();
    struct stat info {};

    // Nothing but a regular file is opened: opening a device can have effects of its own.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
    {
        reason = (path.isEmpty() || errno == ENOENT || errno == ENOTDIR) ? "no such file" : "cannot be read";
        return false;
    }

    if (! S_ISREG (info.st_mode))
    {
        reason = "not a regular file";
        return false;
    }

    if ((juce::int64) info.st_size > maxSize && ! keepBeginning)
    {
        reason = tooLarge (maxSize);
        return false;
    }

    // Without blocking, and checked again on what was opened: a FIFO put in the file's place
    // since would otherwise block the open or the read for ever.
    const ScopedDescriptor opened (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (opened.descriptor < 0)
    {
        reason = errno == ENOENT ? "no such file" : "cannot be read";
        return false;
    }

    if (::fstat (opened.descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        reason = "not a regular file";
        return false;
    }

    // At most one byte beyond the limit, in case the file grew since its size was asked.
    const auto capacity = (size_t) juce::jmin ((juce::int64) info.st_size, maxSize) + 1;
    content.setSize (capacity);
    size_t total = 0;

    for (;;)
    {
        if (total == content.getSize())
        {
            if ((juce::int64) total > maxSize)
                break;

            content.setSize (juce::jmin ((size_t) maxSize + 1, total * 2));
        }

        const auto numRead = ::read (opened.descriptor, static_cast<char*> (content.getData()) + total, content.getSize() - total);

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead < 0)
        {
            content.reset();
            reason = "cannot be read";
            return false;
        }

        if (numRead == 0)
            break;

        total += (size_t) numRead;
    }

    if ((juce::int64) total > maxSize)
    {
        if (keepBeginning)
        {
            content.setSize ((size_t) maxSize);
            return true;
        }

        content.reset();
        reason = tooLarge (maxSize);
        return false;
    }

    content.setSize (total);
    return true;
}

bool ZELGuardedReader::isSafeToParse (const juce::String& text, juce::String& reason)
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

std::unique_ptr<juce::XmlElement> ZELGuardedReader::parseText (const juce::String& text, juce::String& reason)
{
    if (! isSafeToParse (text, reason))
        return {};

    // JUCE's pool keeps every name it has seen for half a minute, and each new name costs in
    // proportion to the pool: without a collection here, a folder of files full of distinct
    // names would cost in proportion to the square of its size. The names of documents read
    // before and already dropped go now; with only the live names left this takes microseconds.
    juce::StringPool::getGlobalPool().garbageCollect();

    // Built from text alone: the parser has no way to open other files.
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr)
        reason = document.getLastParseError().isNotEmpty() ? document.getLastParseError() : juce::String ("no document element");

    return element;
}

std::unique_ptr<juce::XmlElement> ZELGuardedReader::parseFile (const juce::File& file, juce::String& reason)
{
    juce::MemoryBlock content;

    if (! readFile (file, Limits::maxXmlFileSize, content, reason))
        return {};

    return parseText (juce::String::createStringFromData (content.getData(), (int) content.getSize()), reason);
}

juce::ValueTree ZELGuardedReader::readTree (const juce::File& file, juce::String& reason)
{
    const auto element = parseFile (file, reason);

    if (element == nullptr)
        return {};

    auto tree = juce::ValueTree::fromXml (*element);

    if (! tree.isValid())
        reason = "not a value tree";

    return tree;
}

const juce::XmlElement* ZELGuardedReader::findMetaElement (const juce::XmlElement& root)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Meta"))
            return child;

    return nullptr;
}
