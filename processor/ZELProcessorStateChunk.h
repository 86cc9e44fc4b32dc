#pragma once

#include "processor/ZELProcessorInterface.h"

/** The plug-in state the host saves: JUCE's binary XML wrapping of one document whose App_State
    has the form of a preset file, beside the instance's session settings and the record of the
    current preset. Restoring replaces the session settings, then applies the document as a whole
    preset taken from the host's state, through the preset actions. */
namespace ZELProcessorStateChunk
{
/** The whole state as the document the chunk carries. */
std::unique_ptr<juce::XmlElement> createStateXml (ZELProcessorInterface& processor);

/** Replaces data's content with the chunk. */
void write (ZELProcessorInterface& processor, juce::MemoryBlock& data);

/** Restores from a chunk; a chunk that is too short, lacks the magic or holds no XML changes
    nothing. Message thread. */
void restore (ZELProcessorInterface& processor, const void* data, int sizeInBytes);

/** Applies a document of the chunk's form. */
void applyStateXml (ZELProcessorInterface& processor, const juce::XmlElement& root);
} // namespace ZELProcessorStateChunk
