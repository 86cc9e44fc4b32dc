#pragma once

#include "processor/ZELProcessorInterface.h"

/** The plug-in state the host saves in its session: JUCE's binary XML wrapping of one document
    whose App_State has the form of a preset file, beside the instance's session settings and
    the record of the current preset.

    Restoring applies the sections as one guarded change: faded out, graph rebuilds held back,
    the filter node suspended while its properties are replaced; node properties before the
    parameters (so every parameter is in its saved mapping first), then the processor settings
    and the connections; faded back in however it ends. */
namespace ZELProcessorStateChunk
{
/** The whole state as the document the chunk carries. */
std::unique_ptr<juce::XmlElement> createStateXml (ZELProcessorInterface& processor);

/** Replaces data's content with the chunk. */
void write (ZELProcessorInterface& processor, juce::MemoryBlock& data);

/** Restores from a chunk; a chunk that is too short, lacks the magic or holds no XML changes
    nothing. Message thread. */
void restore (ZELProcessorInterface& processor, const void* data, int sizeInBytes);

/** Applies a document of the chunk's form (App_State and, when present, SessionInfo). */
void applyStateXml (ZELProcessorInterface& processor, const juce::XmlElement& root);
} // namespace ZELProcessorStateChunk
