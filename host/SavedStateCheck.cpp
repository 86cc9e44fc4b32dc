#include "host/SavedStateCheck.h"
#include "host/HostError.h"
#include "host/LV2StateReading.h"

#include "constants/ZELProductConstants.h"
#include "core/ZELGuardedReader.h"
#include "plugin/shared/ZELWrapperStateIntake.h"
#include "processor/OrvelFilterAudioProcessor.h"

namespace orvelhost
{
namespace
{
/** What JUCE's hosting hands the plug-in of a state: for VST3 the component's text (decoded
    only once its claim is known to be bounded), for LV2 what lilv reads of the document. */
struct HandedOn
{
    juce::String whyDropped; // empty when all of it is handed on
    juce::String componentText; // VST3
    int claimedBytes = 0; // VST3: the byte count the component text starts with
    LV2StateReading::Reading lv2;
};

/** The binary XML document of a VST3 state as AudioProcessor::getXmlFromBinary reads it, once
    its text is known to be UTF-8 that JUCE's parser takes safely. */
std::unique_ptr<juce::XmlElement> readVST3Document (const juce::MemoryBlock& state, juce::String& why)
{
    const auto* bytes = static_cast<const char*> (state.getData());
    const auto sizeInBytes = (int) juce::jmin (state.getSize(), (size_t) std::numeric_limits<int>::max());
    const auto isBinaryXml = sizeInBytes > 8 && juce::ByteOrder::littleEndianInt (bytes) == juce::ByteOrder::littleEndianInt ("VC2!");
    const auto textLength = isBinaryXml ? juce::jmin (sizeInBytes - 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4)) : 0;

    if (textLength <= 0)
    {
        why = "not a VST3 plug-in state";
        return {};
    }

    // JUCE's UTF-8 reading runs past the end of a sequence cut short.
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, textLength))
    {
        why = "not a VST3 plug-in state: its XML is not UTF-8 text";
        return {};
    }

    juce::String reason;
    auto xml = ZELGuardedReader::parseText (juce::String::fromUTF8 (bytes + 8, textLength), reason);

    if (xml == nullptr)
        why = "not a VST3 plug-in state" + (reason.isNotEmpty() ? ": " + reason : juce::String());

    return xml;
}

/** How many bytes the characters of JUCE's text form of a block can fill, as
    MemoryBlock::fromBase64Encoding reads them after the dot: each from '+' to 'z' six bits, any
    other passed over. */
juce::int64 bytesTextCanFill (const juce::String& characters)
{
    juce::int64 count = 0;

    for (auto c : characters)
        count += c >= '+' && c <= 'z' ? 1 : 0;

    return count * 6 / 8;
}

HandedOn readAsHostingDoes (const juce::MemoryBlock& state, bool isVST3)
{
    HandedOn handedOn;

    if (state.isEmpty())
    {
        handedOn.whyDropped = "it is empty";
        return handedOn;
    }

    if (isVST3)
    {
        const auto xml = readVST3Document (state, handedOn.whyDropped);
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (xml == nullptr)
            return handedOn;

        if (component == nullptr)
        {
            handedOn.whyDropped = "its VST3 state holds no component state";
            return handedOn;
        }

        // JUCE's hosting reads the count as String::getIntValue does and makes a block that
        // large before it reads a character: a negative one throws, a large one takes the memory.
        const auto text = component->getAllSubText();
        const int dot = text.indexOfChar ('.');
        handedOn.componentText = text;
        handedOn.claimedBytes = text.substring (0, dot).getIntValue();

        if (dot < 0 || handedOn.claimedBytes < 0)
            handedOn.whyDropped = "its VST3 component state is not readable text";
        else if (const auto canFill = bytesTextCanFill (text.substring (dot + 1)); handedOn.claimedBytes > canFill)
            handedOn.whyDropped = "its VST3 component state claims " + juce::String (handedOn.claimedBytes) + " bytes, its text holds "
                                  + juce::String (canFill);

        return handedOn;
    }

    // JUCE's LV2 hosting hands lilv the text up to its first zero byte.
    juce::MemoryBlock text (state);
    text.append ("", 1);
    handedOn.lv2 = LV2StateReading::read (static_cast<const char*> (text.getData()));
    handedOn.whyDropped = handedOn.lv2.whyNotRead;
    return handedOn;
}

/** Why our plug-in would keep its state when handed this, empty when it would take it: the
    wrapper's intake first, then our processor's own restore. */
juce::String whyOursRefuses (const HandedOn& handedOn, bool isVST3)
{
    juce::MemoryBlock chunk;
    juce::String reason;

    if (isVST3)
    {
        if ((size_t) handedOn.claimedBytes > ZELWrapperStateIntake::Limits::maxStateBytes)
            return "its component state claims " + juce::String (handedOn.claimedBytes) + " bytes, more than a state can";

        juce::MemoryBlock stream;
        stream.fromBase64Encoding (handedOn.componentText); // as JUCE's hosting decodes it; its claim is bounded above
        ZELWrapperStateIntake::ComponentState parts;

        if (! ZELWrapperStateIntake::splitComponentState (stream.getData(), stream.getSize(), parts, reason))
            return reason;

        if (parts.chunkSize == 0)
            return "its component state is empty";

        chunk.replaceAll (stream.getData(), parts.chunkSize);
    }
    else
    {
        // The LV2 wrapper's restore: a program number of the right type and size is taken
        // instead of any state (ours has one program, which sets nothing), else the state string.
        const auto& program = handedOn.lv2.program;
        const auto& text = handedOn.lv2.stateString;

        if (program.present && program.isInt && program.value.getSize() == sizeof (int32_t))
            return "it holds a program number, which its LV2 wrapper takes instead of a state";

        if (! text.present)
            return "it holds no state string";

        if (! text.isString)
            return "its state string is not of the type atom:String";

        if (! ZELWrapperStateIntake::decodeText (static_cast<const char*> (text.value.getData()), text.value.getSize(), chunk, reason))
            return reason;
    }

    OrvelFilterAudioProcessor judge;
    judge.setStateInformation (chunk.getData(), (int) chunk.getSize());
    return judge.getLastRestoreRefusal();
}
} // namespace

juce::String SavedStateCheck::whyHostingDrops (const juce::MemoryBlock& state, bool isVST3)
{
    return readAsHostingDoes (state, isVST3).whyDropped;
}

juce::String SavedStateCheck::whyNotTaken (const juce::MemoryBlock& state, bool isVST3, bool isOrvelFilter)
{
    const auto handedOn = readAsHostingDoes (state, isVST3);

    if (handedOn.whyDropped.isNotEmpty() || ! isOrvelFilter)
        return handedOn.whyDropped;

    const auto refusal = whyOursRefuses (handedOn, isVST3);
    return refusal.isEmpty() ? refusal : juce::String (ZELProduct::PRODUCT_NAME) + " does not take it: " + refusal;
}

juce::String SavedStateCheck::whyNotTaken (HostedPlugin& plugin, const juce::MemoryBlock& state)
{
    return whyNotTaken (state, plugin.isVST3(), plugin.isOrvelFilter());
}

void SavedStateCheck::requireTaken (HostedPlugin& plugin, const juce::MemoryBlock& state, const juce::File& file)
{
    if (const auto why = whyNotTaken (plugin, state); why.isNotEmpty())
        throw HostError ("state file refused (" + why.toStdString() + "): " + file.getFullPathName().toStdString());
}
} // namespace orvelhost
