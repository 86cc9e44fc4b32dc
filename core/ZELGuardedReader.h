#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

/** The one reader of files this product did not write itself: preset and sub-preset files,
    global.settings, the favourites list, a host's saved state. Anything in the content root
    may come from a shared preset pack, a sync tool or a broken disk, so every such file is
    hostile input until this reader has checked it.

    A file is opened only when it is a regular file (a FIFO would block the open or the read for
    ever, a device such as /dev/zero never ends), without blocking and checked again on the
    open descriptor, and read up to a size limit.

    A file's bytes become text only when they are well-formed UTF-8 (a byte-order mark is
    skipped) or UTF-16 after its byte-order mark: JUCE's own decoding takes any other bytes as
    Windows-1252 and hands on garbled text without a word. NUL characters are refused too, as
    JUCE's strings end at the first.

    XML text is checked before JUCE's parser sees it. That parser recurses once per nesting
    level (a hundred thousand nested elements overflow the stack), expands a DOCTYPE's entities
    and reads files the document names, reads past the text's end on invalid UTF-8, loops for
    ever on text after a processing instruction inside an element, and puts every attribute and
    tag name into JUCE's global string pool, whose cost grows with the pool (a file of a million
    attributes takes minutes). Text is therefore accepted only when it is valid UTF-8 and
    well-formed XML without a DOCTYPE, with known entities only, within the nesting, node and
    attribute limits below. Everything such a document can express, JUCE parses to the same
    elements; anything else is refused with a reason, which the caller logs.

    Threads: any; nothing is shared but JUCE's string pool, which has its own lock. */
class ZELGuardedReader
{
public:
    ZELGuardedReader() = delete;

    /** Every limit on input from outside, in one place. Each bounds the work one file can
        cause; the files this product writes stay far below all of them. */
    struct Limits
    {
        /** Preset files are a few kilobytes and the host's state about two. Reading costs
            about 40 ns a byte: a file at this limit (and every other) reads in about 0.2 s. */
        static constexpr juce::int64 maxXmlFileSize = 4 * 1024 * 1024;

        /** Deeper than any tree this product writes (about six levels) by a wide margin. */
        static constexpr int maxNestingDepth = 128;

        /** Elements, comments, CDATA sections and instructions of one document (each one a
            node JUCE builds or walks); a preset holds about thirty. */
        static constexpr int maxNodes = 10000;

        /** Attributes of one document; a preset holds about seventy. */
        static constexpr int maxAttributes = 10000;

        /** The favourites list: full paths separated by ";". */
        static constexpr juce::int64 maxFavoritesFileSize = 256 * 1024;

        /** One favourite: a path longer than the system accepts names no file. */
        static constexpr int maxFavoriteLength = 4096;

        /** A preset pack's pack.json: a few lines naming the pack's type. */
        static constexpr juce::int64 maxPackConfigFileSize = 64 * 1024;

        /** A preset file the tag scan reads. Every instance reads every preset of every pack
            while it is built (a host's plug-in scan too), so a file there may cost far less
            than a load: this product's presets are about 2.5 kB, about 4 kB with the most
            tags kept. A larger file is listed without tags; loading it is unchanged. */
        static constexpr juce::int64 maxTaggedPresetFileSize = 8 * 1024;

        /** Tags kept of one preset, and characters kept of one tag: a pack's presets carry a
            handful of words each. Every instance keeps every preset's tags for its life. */
        static constexpr int maxTagsPerPreset = 32;
        static constexpr int maxTagLength = 48;
    };

    /** The reason a read gives for a file that is not there. */
    static constexpr const char* noSuchFile = "no such file";

    /** Reads a regular file whole into content, when it holds at most maxSize bytes. A missing
        file gives the reason "no such file", a FIFO, device or folder "not a regular file". */
    static bool readFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content, juce::String& reason);

    /** A regular file of at most maxSize bytes as a stream, opened as readFile opens it (never a
        FIFO, device or folder, never blocking), for a reader that takes what it needs of a file
        too large to hold whole; null with the reason otherwise. */
    static std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxSize, juce::String& reason);

    /** The same, but a larger file gives its first maxSize bytes instead of being refused: for
        text that is shown, of which only so much fits where it is shown. */
    static bool readBeginning (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content, juce::String& reason);

    /** The text of a file's bytes as the class comment has it, or false with the reason
        ("not valid UTF-8 text", "not valid UTF-16 text", "holds a NUL character"). */
    static bool decodeText (const void* data, size_t size, juce::String& text, juce::String& reason);

    /** readFile, then decodeText: the text of a file from outside. */
    static bool readText (const juce::File& file, juce::int64 maxSize, juce::String& text, juce::String& reason);

    /** Whether text may be handed to JUCE's parser (well-formed UTF-8 first of all); otherwise
        reason tells why not. */
    static bool isSafeToParse (const juce::String& text, juce::String& reason);

    /** An attribute of a document's Meta element, as readMetaAttribute finds it. */
    struct MetaAttribute
    {
        bool present = false;
        juce::String value;
    };

    /** The named attribute of the document element's first child element called "Meta" (any
        case), as JUCE's parser would read it from text that isSafeToParse accepts, but without
        that parser: it puts every attribute name into JUCE's string pool, which makes a file of
        many distinct names costly, and the tag scan reads every preset of every pack at every
        start. Nothing (reason set) when the text is refused or has no Meta; not present when
        Meta lacks the attribute. */
    static std::optional<MetaAttribute> readMetaAttribute (const juce::String& text, const juce::String& attribute, juce::String& reason);

    /** The document element of text, or null (reason set) when the text is refused or does not
        parse. */
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& reason);

    /** The same for a file's text, read as readText does, by default with the XML size limit. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& reason,
                                                        juce::int64 maxSize = Limits::maxXmlFileSize);

    /** The file's document as a tree; an invalid tree (reason set) when it is refused. */
    static juce::ValueTree readTree (const juce::File& file, juce::String& reason);

    /** The first child element of root whose tag is "Meta", ignoring case; null when none. */
    static const juce::XmlElement* findMetaElement (const juce::XmlElement& root);

private:
    static bool read (const juce::File& file, juce::int64 maxSize, bool keepBeginning, juce::MemoryBlock& content, juce::String& reason);
};
