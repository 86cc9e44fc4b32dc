#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <ostream>
#include <vector>

namespace orveltest
{
/** Something hostile put where a reader expects one of our files, and the reason the guarded
    reader gives for refusing it. Every hostile document is only just beyond its limit, so a
    test proves the limit without a slow run. */
struct HostileFile
{
    const char* name;
    std::function<bool (const juce::File&)> make;   // puts it at the path; false when that failed
    const char* reason;                             // what the refusal starts with

    friend void PrintTo (const HostileFile& c, std::ostream* os) { *os << c.name; }
};

/** The hostile things any reader of a file meets: a FIFO, links to endless devices, a folder. */
std::vector<HostileFile> hostileSpecialFiles();

/** The hostile XML documents: too deep (a hundred thousand levels), text after an instruction
    inside an element, attributes or nodes beyond their limits, a DOCTYPE, and a file beyond the
    size limit. */
std::vector<HostileFile> hostileXmlDocuments();

/** Both of the above. */
std::vector<HostileFile> hostileXmlFiles();

/** Both of the above but the folder: what a reader meets at a path it was handed as a file
    (a preset or sub-preset the user picked), where a folder counts as no file at all. */
std::vector<HostileFile> hostileXmlFilesToOpen();

/** depth nested <a> elements. */
juce::String nestedElements (int depth);

/** A document element with count attributes of distinct names. */
juce::String elementWithAttributes (int count);

/** A document element holding count - 1 empty child elements (count nodes in all). */
juce::String elementWithNodes (int count);

/** Writes text to file, creating its folders; false when that failed. */
bool writeTextFile (const juce::File& file, const juce::String& text);

/** Makes a file of size bytes (of zeros) without writing them. */
bool makeFileOfSize (const juce::File& file, juce::int64 size);
} // namespace orveltest
