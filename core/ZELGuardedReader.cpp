#include "core/ZELGuardedReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
using Limits = ZELGuardedReader::Limits;

/** Reads, after its '&', one of the five named entities or a character reference to a valid
    code point, and gives its character; on anything else it stops with an error. JUCE's parser
    reads exactly these characters for them (other forms make it read on past quotes). */
bool readEntityAfterAmpersand (juce::String::CharPointerType& input, juce::juce_wchar& character, juce::String& error)
{
    static constexpr std::pair<const char*, char> named[] = {
        { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
    };

    for (const auto& [entity, namedCharacter] : named)
    {
        const juce::CharPointer_ASCII text (entity);

        if (juce::CharacterFunctions::compareUpTo (input, text, (int) text.length()) == 0)
        {
            input += (int) text.length();
            character = (juce::juce_wchar) namedCharacter;
            return true;
        }
    }

    if (*input != '#')
    {
        error = "unknown entity";
        return false;
    }

    ++input;
    const bool hex = (*input == 'x' || *input == 'X');

    if (hex)
        ++input;

    const int maxDigits = hex ? 8 : 12;
    juce::int64 value = 0;
    int digits = 0;

    for (; *input != ';'; ++input)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*input)
                              : ((*input >= '0' && *input <= '9') ? (int) (*input - '0') : -1);

        if (digit < 0 || ++digits > maxDigits)
        {
            error = "malformed character reference";
            return false;
        }

        value = value * (hex ? 16 : 10) + digit;
    }

    ++input;

    if (digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
    {
        error = "character reference out of range";
        return false;
    }

    character = (juce::juce_wchar) value;
    return true;
}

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

    /** Asks the run to note where the value of this attribute of the document element's first
        child called Meta (any case) lies, as JUCE's parser would find it (the first such
        attribute on the first such element). */
    void watchMetaAttribute (const juce::String& attribute) { mWatchedAttribute = attribute; }

    bool sawMeta() const noexcept { return mMetaSeen; }
    bool sawWatchedAttribute() const noexcept { return mWatchedFound; }

    /** The watched value between its quotes, entities as written. */
    juce::String::CharPointerType watchedValueStart() const noexcept { return mWatchedStart; }
    juce::String::CharPointerType watchedValueEnd() const noexcept { return mWatchedEnd; }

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

        const bool isMeta = mWatchedAttribute.isNotEmpty() && ! mMetaSeen && openElements.size() == 1 && name.equalsIgnoreCase ("Meta");
        mMetaSeen = mMetaSeen || isMeta;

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

            const auto attribute = readName();

            if (attribute.isEmpty())
                return setError ("unexpected character in <" + name + ">");

            // Each attribute name goes through JUCE's global string pool.
            if (++mAttributes > Limits::maxAttributes)
                return setError ("more than " + juce::String (Limits::maxAttributes) + " attributes");

            skipWhitespace();

            if (*mInput != '=')
                return setError ("attribute without value in <" + name + ">");

            ++mInput;
            skipWhitespace();
            const auto valueStart = mInput + 1;

            if (! readQuotedValue())
                return false;

            if (isMeta && ! mWatchedFound && attribute == mWatchedAttribute)
            {
                mWatchedFound = true;
                mWatchedStart = valueStart;
                mWatchedEnd = mInput - 1;
            }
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

    // At '&'.
    bool readEntity()
    {
        ++mInput;
        juce::juce_wchar character;
        return readEntityAfterAmpersand (mInput, character, mError);
    }

    juce::String::CharPointerType mInput;
    juce::String mError;
    int mNodes = 0;
    int mAttributes = 0;

    juce::String mWatchedAttribute;
    bool mMetaSeen = false, mWatchedFound = false;
    juce::String::CharPointerType mWatchedStart { nullptr }, mWatchedEnd { nullptr };
};

/** An attribute value between its quotes with its entities decoded as JUCE's parser decodes
    them; the scanner accepted every entity in it. */
juce::String decodeAttributeValue (juce::String::CharPointerType p, juce::String::CharPointerType end)
{
    juce::String value, unused;

    while (p < end)
    {
        auto run = p;

        while (run < end && *run != '&')
            ++run;

        value.appendCharPointer (p, run);
        p = run;

        if (p < end)
        {
            juce::juce_wchar character = 0;
            ++p;
            readEntityAfterAmpersand (p, character, unused);
            value += juce::String::charToString (character);
        }
    }

    return value;
}

juce::String tooLarge (juce::int64 maxSize)
{
    return "larger than " + juce::String (maxSize) + " bytes";
}

constexpr const char* notUtf8Reason = "not valid UTF-8 text";

/** The length of the well-formed UTF-8 sequence at the start of [p, end), or 0 when there is
    none there. Well-formed as RFC 3629 has it: no overlong form (JUCE decodes "\xc0\xbc" as
    '<'), no surrogate, nothing above U+10FFFF, no cut-off or stray byte. */
size_t wellFormedSequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    if (*p < 0x80)
        return 1;

    // Each lead byte's sequence length and the range of the byte after it, narrower for the
    // leads whose other values would be overlong, a surrogate or beyond U+10FFFF; the bytes
    // after that are 80..BF. Any other lead (80..C1, F5..FF) starts no character.
    struct Lead
    {
        unsigned char first, last;
        size_t length;
        unsigned char low, high;
    };

    static constexpr Lead leads[] = {
        { 0xc2, 0xdf, 2, 0x80, 0xbf },
        { 0xe0, 0xe0, 3, 0xa0, 0xbf },
        { 0xe1, 0xec, 3, 0x80, 0xbf },
        { 0xed, 0xed, 3, 0x80, 0x9f },
        { 0xee, 0xef, 3, 0x80, 0xbf },
        { 0xf0, 0xf0, 4, 0x90, 0xbf },
        { 0xf1, 0xf3, 4, 0x80, 0xbf },
        { 0xf4, 0xf4, 4, 0x80, 0x8f },
    };

    for (const auto& lead : leads)
    {
        if (*p < lead.first || *p > lead.last)
            continue;

        if ((size_t) (end - p) < lead.length || p[1] < lead.low || p[1] > lead.high)
            return 0;

        for (size_t i = 2; i < lead.length; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return 0;

        return lead.length;
    }

    return 0;
}

bool isWellFormedUtf8 (const char* data, size_t size) noexcept
{
    auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + size;

    while (p < end)
    {
        const auto length = wellFormedSequenceLength (p, end);

        if (length == 0)
            return false;

        p += length;
    }

    return true;
}

/** Whether a string's bytes are well-formed UTF-8. JUCE steps through text by the lead byte of
    each character without looking at the bytes that follow: a character cut off by the end of
    the text (or by a stray byte) makes every scanner, JUCE's parser too, step over the
    terminator and read past the text. (The raw length: JUCE's own count of UTF-8 bytes decodes
    the text and ends at a stray byte.) */
bool isWellFormedText (const juce::String& text, juce::String& reason)
{
    const auto* raw = text.toRawUTF8();

    if (isWellFormedUtf8 (raw, std::strlen (raw)))
        return true;

    reason = notUtf8Reason;
    return false;
}

/** UTF-16 of the given byte order (after its byte-order mark) decoded strictly: an odd byte
    count or a surrogate without its partner is refused. */
bool decodeUtf16 (const unsigned char* p, size_t size, bool bigEndian, juce::String& text, juce::String& reason)
{
    if (size % 2 != 0)
    {
        reason = "not valid UTF-16 text";
        return false;
    }

    std::vector<juce::juce_wchar> characters;
    characters.reserve (size / 2 + 1);

    const auto unitAt = [p, bigEndian] (size_t i)
    { return (juce::juce_wchar) (bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i])); };

    for (size_t i = 0; i < size; i += 2)
    {
        auto unit = unitAt (i);

        if (unit >= 0xdc00 && unit <= 0xdfff)
        {
            reason = "not valid UTF-16 text";
            return false;
        }

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            const auto low = i + 3 < size ? unitAt (i + 2) : 0;

            if (low < 0xdc00 || low > 0xdfff)
            {
                reason = "not valid UTF-16 text";
                return false;
            }

            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }

        if (unit == 0)
        {
            reason = "holds a NUL character";
            return false;
        }

        characters.push_back (unit);
    }

    characters.push_back (0);
    text = juce::String (juce::CharPointer_UTF32 (characters.data()));
    return true;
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

namespace
{
/** Opens a regular file for reading (of at most maxSize bytes unless anySize), or gives -1 and
    the reason. Nothing but a regular file is opened: opening a device can have effects of its
    own. The open does not block and what it opened is checked again: a FIFO put in the file's
    place since would otherwise block the open or the read for ever. */
int openRegularFile (const juce::File& file, juce::int64 maxSize, bool anySize, struct stat& info, juce::String& reason)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
    {
        reason = (path.isEmpty() || errno == ENOENT || errno == ENOTDIR) ? ZELGuardedReader::noSuchFile : "cannot be read";
        return -1;
    }

    if (! S_ISREG (info.st_mode))
    {
        reason = "not a regular file";
        return -1;
    }

    if ((juce::int64) info.st_size > maxSize && ! anySize)
    {
        reason = tooLarge (maxSize);
        return -1;
    }

    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        reason = errno == ENOENT ? ZELGuardedReader::noSuchFile : "cannot be read";
        return -1;
    }

    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        reason = "not a regular file";
        return -1;
    }

    if ((juce::int64) info.st_size > maxSize && ! anySize)
    {
        ::close (descriptor);
        reason = tooLarge (maxSize);
        return -1;
    }

    return descriptor;
}

/** A regular file read through the descriptor it was opened and checked with. Its length is the
    file's size when it was opened: a file that grows meanwhile is read up to that size. */
class RegularFileStream : public juce::InputStream
{
public:
    RegularFileStream (int descriptor, juce::int64 size) : mDescriptor (descriptor), mSize (size) {}
    ~RegularFileStream() override { ::close (mDescriptor); }

    juce::int64 getTotalLength() override { return mSize; }
    bool isExhausted() override { return mPosition >= mSize; }
    juce::int64 getPosition() override { return mPosition; }

    bool setPosition (juce::int64 newPosition) override
    {
        mPosition = juce::jlimit ((juce::int64) 0, mSize, newPosition);
        return true;
    }

    int read (void* destination, int maxBytesToRead) override
    {
        const auto wanted = (size_t) juce::jlimit ((juce::int64) 0, mSize - mPosition, (juce::int64) maxBytesToRead);
        size_t total = 0;

        while (total < wanted)
        {
            const auto numRead = ::pread (mDescriptor, static_cast<char*> (destination) + total, wanted - total, (off_t) (mPosition + (juce::int64) total));

            if (numRead < 0 && errno == EINTR)
                continue;

            if (numRead <= 0)
                break;

            total += (size_t) numRead;
        }

        mPosition += (juce::int64) total;
        return (int) total;
    }

private:
    const int mDescriptor;
    const juce::int64 mSize;
    juce::int64 mPosition = 0;

    JUCE_DECLARE_NON_COPYABLE (RegularFileStream)
};
} // namespace

std::unique_ptr<juce::InputStream> ZELGuardedReader::openStream (const juce::File& file, juce::int64 maxSize, juce::String& reason)
{
    struct stat info {};
    const int descriptor = openRegularFile (file, maxSize, false, info, reason);

    if (descriptor < 0)
        return nullptr;

    return std::make_unique<RegularFileStream> (descriptor, (juce::int64) info.st_size);
}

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
    struct stat info {};
    const ScopedDescriptor opened (openRegularFile (file, maxSize, keepBeginning, info, reason));

    if (opened.descriptor < 0)
        return false;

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

bool ZELGuardedReader::decodeText (const void* data, size_t size, juce::String& text, juce::String& reason)
{
    text = {};

    if (size == 0)
        return true;

    auto* bytes = static_cast<const unsigned char*> (data);

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return decodeUtf16 (bytes + 2, size - 2, juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes), text, reason);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    const auto* chars = reinterpret_cast<const char*> (bytes);

    // JUCE's strings end at a NUL: whatever followed it would be dropped without a word.
    if (std::memchr (chars, 0, size) != nullptr)
    {
        reason = "holds a NUL character";
        return false;
    }

    // JUCE's own decoding would take such bytes as Windows-1252 and hand on garbled text.
    if (! isWellFormedUtf8 (chars, size))
    {
        reason = notUtf8Reason;
        return false;
    }

    text = juce::String::fromUTF8 (chars, (int) size);
    return true;
}

bool ZELGuardedReader::readText (const juce::File& file, juce::int64 maxSize, juce::String& text, juce::String& reason)
{
    text = {};
    juce::MemoryBlock content;
    return readFile (file, maxSize, content, reason) && decodeText (content.getData(), content.getSize(), text, reason);
}

bool ZELGuardedReader::isSafeToParse (const juce::String& text, juce::String& reason)
{
    return isWellFormedText (text, reason) && WellFormedScanner (text).run (reason);
}

std::optional<ZELGuardedReader::MetaAttribute> ZELGuardedReader::readMetaAttribute (const juce::String& text, const juce::String& attribute,
                                                                                    juce::String& reason)
{
    WellFormedScanner scanner (text);
    scanner.watchMetaAttribute (attribute);

    if (! isWellFormedText (text, reason) || ! scanner.run (reason))
        return std::nullopt;

    if (! scanner.sawMeta())
    {
        reason = "no Meta element";
        return std::nullopt;
    }

    if (! scanner.sawWatchedAttribute())
        return MetaAttribute { false, {} };

    return MetaAttribute { true, decodeAttributeValue (scanner.watchedValueStart(), scanner.watchedValueEnd()) };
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

std::unique_ptr<juce::XmlElement> ZELGuardedReader::parseFile (const juce::File& file, juce::String& reason, juce::int64 maxSize)
{
    juce::String text;

    if (! readText (file, maxSize, text, reason))
        return {};

    return parseText (text, reason);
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
