/*
 * Builds the catalogue of hostile inputs for the guarded reader's tests. Each entry pairs a name,
 * a function that puts the hostile thing at a given path, and the start of the expected refusal,
 * with the XML limits taken from ZELGuardedReader::Limits. The special files and the XML documents
 * are separate lists, which the combined lists join or filter. The text generators build the large
 * documents on demand, and the file helpers create parent folders before writing.
 */
#include "tests/support/HostileFiles.h"

#include "core/ZELGuardedReader.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orveltest
{
namespace
{
using Limits = ZELGuardedReader::Limits;

std::function<bool (const juce::File&)> linkTo (const char* target)
{
    // Makes file a symbolic link pointing at target, without overwriting anything already at that
    // path.
    return [target] (const juce::File& file) { return juce::File (target).createSymbolicLink (file, false); };
}

std::function<bool (const juce::File&)> textFile (const juce::String& text)
{
    return [text] (const juce::File& file) { return writeTextFile (file, text); };
}

/** The large documents are made only when a case runs: every test process registers the cases. */
std::function<bool (const juce::File&)> textFileOf (juce::String (*makeText) (int), int count)
{
    // Captures only the generator and the count, so the text is built when make runs.
    return [makeText, count] (const juce::File& file) { return writeTextFile (file, makeText (count)); };
}

juce::String beyond (int limit)
{
    return "more than " + juce::String (limit);
}
} // namespace

std::vector<HostileFile> hostileSpecialFiles()
{
    return {
        { "fifo", [] (const juce::File& file) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }, "not a regular file" },
        { "link_to_dev_zero", linkTo ("/dev/zero"), "not a regular file" },
        { "link_to_dev_urandom", linkTo ("/dev/urandom"), "not a regular file" },
        { "folder", [] (const juce::File& file) { return file.createDirectory().wasOk(); }, "not a regular file" },
    };
}

std::vector<HostileFile> hostileXmlDocuments()
{
    // Static because each reason is a const char* taken from these strings, so the strings have to
    // outlive every vector returned.
    static const auto attributesReason = beyond (Limits::maxAttributes) + " attributes";
    static const auto nodesReason = beyond (Limits::maxNodes) + " nodes";
    static const auto nestingReason = "elements nested deeper than " + juce::String (Limits::maxNestingDepth);
    static const auto sizeReason = "larger than " + juce::String (Limits::maxXmlFileSize) + " bytes";

    return {
        { "nested_100k", textFileOf (nestedElements, 100000), nestingReason.toRawUTF8() },
        { "instruction_then_text", textFile ("<GLOBAL_INFO><?pi x?>text</GLOBAL_INFO>"), "text after a processing instruction inside an element" },
        { "attributes_beyond_limit", textFileOf (elementWithAttributes, Limits::maxAttributes + 1), attributesReason.toRawUTF8() },
        { "nodes_beyond_limit", textFileOf (elementWithNodes, Limits::maxNodes + 1), nodesReason.toRawUTF8() },
        { "doctype", textFile ("<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>"), "declarations are not accepted" },
        { "larger_than_limit", [] (const juce::File& file) { return makeFileOfSize (file, Limits::maxXmlFileSize + 1); }, sizeReason.toRawUTF8() },
    };
}

std::vector<HostileFile> hostileXmlFiles()
{
    auto cases = hostileSpecialFiles();

    for (auto& c : hostileXmlDocuments())
        cases.push_back (std::move (c));

    return cases;
}

std::vector<HostileFile> hostileXmlFilesToOpen()
{
    auto cases = hostileXmlFiles();
    // remove_if keeps every other case in its original order.
    cases.erase (std::remove_if (cases.begin(), cases.end(), [] (const HostileFile& c) { return juce::String (c.name) == "folder"; }),
                 cases.end());
    return cases;
}

// Built as std::string: each juce::String append finds the end of the text again.
juce::String nestedElements (int depth)
{
    std::string text;
    // Each level adds 3 characters for the opening tag and 4 for the closing one, so 100000 levels
    // reserve 700000.
    text.reserve ((size_t) depth * 7);

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return juce::String (text);
}

juce::String elementWithAttributes (int count)
{
    std::string text ("<GLOBAL_INFO");
    text.reserve ((size_t) count * 12);

    // Names a0, a1 and onwards keep every attribute distinct.
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return juce::String (text + "/>");
}

juce::String elementWithNodes (int count)
{
    std::string text ("<GLOBAL_INFO>");
    text.reserve ((size_t) count * 5);

    // Starting at 1 makes count - 1 children, and with the document element that is count nodes,
    // so maxNodes + 1 lands one node beyond the limit.
    for (int i = 1; i < count; ++i)
        text += "<a/>";

    return juce::String (text + "</GLOBAL_INFO>");
}

bool writeTextFile (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text);
}

bool makeFileOfSize (const juce::File& file, juce::int64 size)
{
    // truncate extends the empty file to size, so its bytes read as zeros without being written;
    // maxXmlFileSize + 1 makes it one byte too large.
    return file.getParentDirectory().createDirectory().wasOk() && file.create().wasOk()
           && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
}
} // namespace orveltest
