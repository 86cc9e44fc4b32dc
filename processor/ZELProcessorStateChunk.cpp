#include "processor/ZELProcessorStateChunk.h"
#include "processor/ZELHostCallLog.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELPresetSections.h"
#include "constants/ZELProductConstants.h"
#include "constants/ZELVersionConstants.h"
#include "presets/ZELPresetActions.h"
#include "core/ZELAnalyticsManagerInterface.h"
#include "core/ZELPresetManagerInterface.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"
#include "core/ZELSessionInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356;   // "VC2!" read as a little-endian number
constexpr int headerSize = 8;

ZELCurrentPresetInfo* currentPresetOf (ZELProcessorInterface& processor)
{
    auto* presets = processor.getPresetManagerInterface();
    return presets != nullptr ? presets->getCurrentPresetInfo() : nullptr;
}

const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& root, const juce::String& tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

/** Hands the activity reported since the analytics' last timer tick (the audio's output above
    all) to the session funnel, whose start clears the new-session mark the state carries. A
    save and an applied restore do it first, so a save gives the same whether or not that timer
    ran since the host's last call: the state moves with the host's calls only. Done only where
    the timer cannot run meanwhile, on the message thread or while this thread holds it still; a
    save or restore that ran on the host's thread after the hand-over timed out leaves it to the
    timer. */
void takeReportedActivity (ZELProcessorInterface& processor)
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! (messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager()))
        return;

    if (auto* analytics = processor.getAnalyticsManagerInterface())
        analytics->processPendingActivity();
}

using ZELHostCallLog::logRefusal;
} // namespace

juce::String ZELProcessorStateChunk::getRootTag()
{
    return ZELProduct::PRODUCT_NAME.removeCharacters (" ");
}

std::unique_ptr<juce::XmlElement> ZELProcessorStateChunk::createStateXml (ZELProcessorInterface& processor)
{
    takeReportedActivity (processor);

    auto* presets = processor.getPresetManagerInterface();
    auto* actions = presets != nullptr ? presets->getPresetActions() : nullptr;
    const auto* current = currentPresetOf (processor);

    juce::ValueTree root { juce::Identifier (getRootTag()) };

    juce::ValueTree meta { "Meta" };
    meta.setProperty ("UUID", current != nullptr ? current->mPresetUid : juce::String ("NA"), nullptr);
    meta.setProperty ("PRODUCT_ID", ZELOnlineServicesDefines::PRODUCT_ID, nullptr);
    meta.setProperty ("VERSION", ZELVersion::PRODUCT_VERSION, nullptr);
    root.appendChild (meta, nullptr);

    juce::ValueTree appState { "App_State" };

    if (actions != nullptr)
        for (auto section : { PresetSection::Parameters, PresetSection::Node_Properties, PresetSection::Connections,
                              PresetSection::Processor_Group_States, PresetSection::Processor_Group_Bank_States,
                              PresetSection::Global_Properties })
            appState.appendChild (actions->_getPresetSection (section), nullptr);

    root.appendChild (appState, nullptr);

    auto xml = root.createXml();

    if (auto* session = processor.getSessionInfo())
        xml->addChildElement (session->mSessionTree.createXml().release());

    auto* presetMeta = xml->createNewChildElement (session_meta_xml_tag);
    presetMeta->setAttribute (session_meta_file_path, current != nullptr ? current->mPresetFile.getFullPathName() : juce::String());
    presetMeta->setAttribute (session_meta_file_name, current != nullptr ? current->mPresetName : juce::String ("Default"));
    presetMeta->setAttribute (session_meta_file_pack, current != nullptr ? current->mPresetPack : juce::String());
    presetMeta->setAttribute (session_meta_file_uid, current != nullptr ? current->mPresetUid : juce::String ("NA"));

    return xml;
}

void ZELProcessorStateChunk::write (ZELProcessorInterface& processor, juce::MemoryBlock& data)
{
    if (auto xml = createStateXml (processor))
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
}

std::unique_ptr<juce::XmlElement> ZELProcessorStateChunk::readStateXml (const void* data, int sizeInBytes, juce::String& reason)
{
    if (data == nullptr || sizeInBytes <= headerSize)
    {
        reason = "the state holds " + juce::String (juce::jmax (0, sizeInBytes)) + " bytes, too few for a state";
        return {};
    }

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
    {
        reason = "the state does not start with the state header";
        return {};
    }

    const auto storedLength = (juce::uint32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength == 0)
    {
        reason = "the state's text is empty";
        return {};
    }

    const auto length = (int) juce::jmin ((juce::uint64) storedLength, (juce::uint64) (sizeInBytes - headerSize));

    // Through the guarded reader: JUCE's parser alone overflows the stack on deeply nested text
    // and would follow a DOCTYPE's references.
    auto xml = ZELGuardedReader::parseText (juce::String::fromUTF8 (bytes + headerSize, length), reason);

    if (xml == nullptr)
        reason = "the state's text is not a readable document (" + reason + ")";

    return xml;
}

juce::String ZELProcessorStateChunk::restore (ZELProcessorInterface& processor, const void* data, int sizeInBytes)
{
    juce::String reason;

    if (auto xml = readStateXml (data, sizeInBytes, reason))
        return applyStateXml (processor, *xml);

    logRefusal (processor, reason);
    return reason;
}

juce::String ZELProcessorStateChunk::applyStateXml (ZELProcessorInterface& processor, const juce::XmlElement& root)
{
    // Another product's (or another plug-in's) state may share the layout; applying it would
    // reset this instance's node to its defaults.
    if (root.getTagName() != getRootTag())
    {
        const auto reason = "its document is <" + root.getTagName() + ">, not <" + getRootTag() + ">";
        logRefusal (processor, reason);
        return reason;
    }

    auto* presets = processor.getPresetManagerInterface();
    auto* actions = presets != nullptr ? presets->getPresetActions() : nullptr;

    if (actions == nullptr)
        return "the instance has no preset actions to apply it";

    const auto tree = juce::ValueTree::fromXml (root);

    // The session is replaced only for a state that will be applied; a refused one (a newer
    // version, no App_State) changes nothing but the log and the notice the preset actions give.
    const auto refusal = ZELPresetActions::refusalOf (tree);
    const bool willApply = refusal == ZELPresetActions::Refusal::none;

    // What the audio reported before this call belongs to the state it replaces: handed over
    // later, it would clear the restored state's new-session mark (a save right after the
    // restore would not give the state restored).
    if (willApply)
        takeReportedActivity (processor);

    // The session first, before the preset's fade: it only carries the tempo scalar the audio reads.
    if (willApply)
        if (const auto* sessionXml = firstChildIgnoringCase (root, ZELSessionInfo::mSessionInfoChunkName))
            if (auto* session = processor.getSessionInfo())
                session->restoreFrom (juce::ValueTree::fromXml (*sessionXml));

    juce::String path, name { "Default" }, pack { "User" }, uid { "NA" };

    if (const auto* presetMeta = firstChildIgnoringCase (root, session_meta_xml_tag))
    {
        path = presetMeta->getStringAttribute (session_meta_file_path, path);
        name = presetMeta->getStringAttribute (session_meta_file_name, name);
        pack = presetMeta->getStringAttribute (session_meta_file_pack, pack);
        uid = presetMeta->getStringAttribute (session_meta_file_uid, uid);
    }

    // A stored path is only taken as a file when it is a whole path; anything else (also "~",
    // which JUCE would expand to the home folder) names none.
    const auto file = path.startsWithChar ('/') ? juce::File (path) : juce::File();

    if (name.isEmpty() && file.existsAsFile())
        name = file.getFileNameWithoutExtension();

    actions->setCurrentPresetData (tree, true, file, name, uid, pack);

    // The preset actions have logged or shown their refusal; this only names it.
    switch (refusal)
    {
        case ZELPresetActions::Refusal::newerVersion:
            return "it was saved by version " + ZELPresetActions::getPresetVersion (tree) + ", newer than this one";

        case ZELPresetActions::Refusal::noAppState:
            return "it has no App_State";

        case ZELPresetActions::Refusal::none:
            break;
    }

    return {};
}
