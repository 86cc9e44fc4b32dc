/*
 * Turns a sub-preset tree into file text and writes it. createText stamps the product id and
 * version onto the tree's Meta child, moves that child to the front, then serialises the tree to
 * XML. write refuses empty text and hands the text to ZELFileReplacement.
 */
#include "ui/views/ZELSubPresetFileWriter.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELVersionConstants.h"
#include "core/ZELFileReplacement.h"

namespace ZELSubPresetFileWriter
{
juce::String createText (juce::ValueTree& subPreset)
{
    static const juce::Identifier meta ("Meta");

    // A missing Meta is created and inserted at index 0. An existing one is moved there below.
    auto metaTree = subPreset.getChildWithName (meta);

    if (! metaTree.isValid())
    {
        metaTree = juce::ValueTree (meta);
        subPreset.addChild (metaTree, 0, nullptr);
    }

    metaTree.setProperty ("PRODUCT_ID", ZELOnlineServicesDefines::PRODUCT_ID, nullptr);
    metaTree.setProperty ("VERSION", ZELVersion::PRODUCT_VERSION, nullptr);

    if (subPreset.indexOf (metaTree) != 0)
        subPreset.moveChild (subPreset.indexOf (metaTree), 0, nullptr);

    // When no XML can be made the text is empty, and write then returns false.
    const auto xml = subPreset.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

bool write (juce::ValueTree& subPreset, const juce::File& file)
{
    const auto text = createText (subPreset);

    if (text.isEmpty())
        return false;

    return ZELFileReplacement::replace (file, [&] (juce::OutputStream& stream)
    {
        // Written as UTF-8 without a byte-order mark, with the line ends the XML text already has.
        return stream.writeText (text, false, false, nullptr);
    });
}
} // namespace ZELSubPresetFileWriter
