#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The plug-in state the host saves: JUCE's binary XML wrapping of one document whose App_State
    has the form of a preset file, beside the instance's session settings and the record of the
    current preset. Restoring replaces the session settings, then applies the document as a whole
    preset taken from the host's state, through the preset actions. Message thread.

    What a save gives follows from the host's calls alone: a save, and a restore that applies,
    first hand the analytics the activity the audio reported since their timer last ran (the
    session funnel's start clears the session's new-session mark), so that timer running between
    two calls or not changes no saved state. A restore has done all its work when it returns. */
namespace ZELProcessorStateChunk
{
/** The root element's tag: the product name without its blanks. */
juce::String getRootTag();

/** The whole state as the document the chunk carries. */
std::unique_ptr<juce::XmlElement> createStateXml (ZELProcessorInterface& processor);

/** Replaces data's content with the chunk. */
void write (ZELProcessorInterface& processor, juce::MemoryBlock& data);

/** The document a chunk carries: "VC2!", a 32-bit little-endian length above 0, then at most that
    many bytes (and no more than there are) of UTF-8 XML. Null, with reason set, for a chunk that
    is too short, lacks the magic, has a length of 0, or holds text the guarded XML reader
    refuses or that does not parse. Never reads outside data. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes, juce::String& reason);

/** Restores from a chunk. A chunk readStateXml refuses changes nothing (logged). Returns why
    the instance kept its state, empty when the chunk's document was applied. */
juce::String restore (ZELProcessorInterface& processor, const void* data, int sizeInBytes);

/** Applies a document of the chunk's form. A document with another root, or one the preset
    actions refuse (a newer major version, no App_State), changes nothing, not even the
    session: it is logged, and a newer version raises the preset actions' notice. Returns why
    nothing was applied, empty when the document was. */
juce::String applyStateXml (ZELProcessorInterface& processor, const juce::XmlElement& root);
} // namespace ZELProcessorStateChunk
