/*
 * Moves the plug-in's own state chunk into and out of the state a hosted instance reports. For
 * VST3, readVST3State unwraps JUCE's binary XML, decode reads the "IComponent" text, and
 * chunkLength cuts the component stream down to the chunk. For LV2, findLV2Literal locates the
 * quoted text after the state key. replace runs the same steps and writes the new chunk back,
 * keeping the bytes that follow a VST3 chunk.
 */
#include "host/HostedStateChunk.h"
#include "host/HostError.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvelhost
{
namespace
{
// The closing '>' ties the match to the end of a full URI written in angle brackets.
const juce::String lv2StateKey { "StateString>" };

/** Bytes of the chunk at the start of data: the "VC2!" header, the XML and its zero byte. */
size_t chunkLength (const juce::MemoryBlock& data)
{
    // Without the header, or with fewer than 9 bytes, the whole block counts as the chunk.
    if (data.getSize() < 9 || std::memcmp (data.getData(), "VC2!", 4) != 0)
        return data.getSize();

    const auto xmlLength = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4);
    // A 4-byte little-endian XML length follows the header; for example, a length of 100 gives 8 +
    // 100 + 1 = 109 bytes, clamped to the block's size.
    return juce::jmin (data.getSize(), 8 + xmlLength + 1);
}

/** The quoted literal after the LV2 state key: start and end of its text. */
juce::Range<int> findLV2Literal (const juce::String& text)
{
    const int key = text.indexOf (lv2StateKey);
    const int open = key < 0 ? -1 : text.indexOfChar (key + lv2StateKey.length(), '"');
    // Base64 text holds no quote character, so the next quote closes the literal.
    const int close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');

    if (close < 0)
        throw HostError ("the plug-in's LV2 state holds no state string");

    return { open + 1, close };
}

std::unique_ptr<juce::XmlElement> readVST3State (const juce::MemoryBlock& hostedState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        throw HostError ("the plug-in's VST3 state holds no component state");

    return xml;
}

juce::MemoryBlock decode (const juce::String& text)
{
    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text.trim()))
        throw HostError ("the plug-in's state text is not readable");

    return block;
}
} // namespace

juce::MemoryBlock HostedStateChunk::extract (const juce::MemoryBlock& hostedState, bool isVST3)
{
    if (isVST3)
    {
        const auto xml = readVST3State (hostedState);
        auto component = decode (xml->getChildByName ("IComponent")->getAllSubText());
        component.setSize (chunkLength (component));
        return component;
    }

    const auto text = hostedState.toString();
    const auto literal = findLV2Literal (text);
    return decode (text.substring (literal.getStart(), literal.getEnd()));
}

juce::MemoryBlock HostedStateChunk::replace (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& chunk, bool isVST3)
{
    if (isVST3)
    {
        auto xml = readVST3State (hostedState);
        auto* element = xml->getChildByName ("IComponent");
        const auto old = decode (element->getAllSubText());
        const auto oldLength = chunkLength (old);

        juce::MemoryBlock stream (chunk);
        // The bytes past the old chunk are the wrapper's data: an old stream of 300 bytes with a
        // 109-byte chunk puts its last 191 bytes after the new chunk.
        stream.append (static_cast<const char*> (old.getData()) + oldLength, old.getSize() - oldLength);

        element->deleteAllChildElements();
        element->addTextElement (stream.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    const auto text = hostedState.toString();
    const auto literal = findLV2Literal (text);
    const auto replaced = text.replaceSection (literal.getStart(), literal.getLength(), chunk.toBase64Encoding());

    juce::MemoryBlock result (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
    return result;
}
} // namespace orvelhost
