#include "tests/support/HostileFiles.h"

#include "processor/base/ZELGuardedReader.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace orveltest
{
namespace
{
using Limits = ZELGuardedReader::Limits;

std::function<bool (const juce::File&)> linkTo (const char* target)
{
    return [target] (const juce::File& file) { return juce::File (target).createSymbolicLink (file, false); };
}

std::function<bool (const juce::File&)> textFile (const juce::String& text)
{
    return [text] (const juce::File& file) { return writeTextFile (file, text); };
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
    static const auto attributesReason = beyond (Limits::maxAttributes) + " attributes";
    static const auto nodesReason = beyond (Limits::maxNodes) + " nodes";
    static const auto nestingReason = "elements nested deeper than " + juce::String (Limits::maxNestingDepth);
    static const auto sizeReason = "larger than " + juce::String (Limits::maxXmlFileSize) + " bytes";

    return {
        { "nested_100k", textFile (nestedElements (100000)), nestingReason.toRawUTF8() },
        { "instruction_then_text", textFile ("<GLOBAL_INFO><?pi x?>text</GLOBAL_INFO>"), "text after a processing instruction inside an element" },
        { "attributes_beyond_limit", textFile (elementWithAttributes (Limits::maxAttributes + 1)), attributesReason.toRawUTF8() },
        { "nodes_beyond_limit", textFile (elementWithNodes (Limits::maxNodes + 1)), nodesReason.toRawUTF8() },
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
    cases.erase (std::remove_if (cases.begin(), cases.end(), [] (const HostileFile& c) { return juce::String (c.name) == "folder"; }),
                 cases.end());
    return cases;
}

juce::String nestedElements (int depth)
{
    juce::String text;
    text.preallocateBytes ((size_t) depth * 8);

    for (int i = 0; i < depth; ++i)
        text << "<a>";

    for (int i = 0; i < depth; ++i)
        text << "</a>";

    return text;
}

juce::String elementWithAttributes (int count)
{
    juce::String text ("<GLOBAL_INFO");
    text.preallocateBytes ((size_t) count * 12);

    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"1\"";

    return text + "/>";
}

juce::String elementWithNodes (int count)
{
    juce::String text ("<GLOBAL_INFO>");
    text.preallocateBytes ((size_t) count * 5);

    for (int i = 1; i < count; ++i)
        text << "<a/>";

    return text + "</GLOBAL_INFO>";
}

bool writeTextFile (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text);
}

bool makeFileOfSize (const juce::File& file, juce::int64 size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.create().wasOk()
           && ::truncate (file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
}
} // namespace orveltest
