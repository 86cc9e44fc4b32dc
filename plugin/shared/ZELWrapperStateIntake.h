#pragma once

#include "core/ZELGuardedReader.h"

#include <juce_core/juce_core.h>

#include <cstddef>

/** What the plug-in wrappers (VST3, LV2, the stand-alone) read of a saved state before the
    processor sees it. Every such state comes from a file a host or the stand-alone keeps, so
    each size, length prefix and count in it is checked against the bytes actually present
    before anything is allocated, copied or handed on; a damaged state is refused with one log
    line (ZELHostCallLog::logRefusal) and the instance keeps the state it had.

    Threads: any; the functions share nothing. */
namespace ZELWrapperStateIntake
{
struct Limits
{
    /** The largest state a wrapper takes: the product's chunk is refused beyond the XML limit
        anyway, and the wrapper's private data is a few dozen bytes. */
    static constexpr size_t maxStateBytes = (size_t) ZELGuardedReader::Limits::maxXmlFileSize + 64 * 1024;

    /** The same state as text: a decimal length, a dot and six bits a character. */
    static constexpr size_t maxStateTextLength = 16 + (maxStateBytes * 8 + 5) / 6;

    /** The VST3 wrapper's private data is one tree without children. */
    static constexpr int maxTreeDepth = 16;
};

/** A VST3 component state: the product's chunk at its start, then, when the state was written
    by the JUCE wrapper, eight zero bytes, the wrapper's private data (a binary value tree), its
    size as a 64-bit little-endian number and the text "JUCEPrivateData". */
struct ComponentState
{
    size_t chunkSize = 0;
    const char* privateData = nullptr;
    size_t privateDataSize = 0;
};

/** Splits a VST3 component state. Refuses (reason set) a state larger than the limit, a private
    data size that does not fit the bytes before it, and private data that is not a readable tree. */
bool splitComponentState (const void* data, size_t size, ComponentState& parts, juce::String& reason);

/** Whether size bytes at data hold one value tree in JUCE's binary form (ValueTree::writeToStream)
    that ValueTree::readFromData reads within those bytes: every count and length fits what is
    left, no array values (nothing we write holds one), nesting within the limit. */
bool isReadableBinaryTree (const void* data, size_t size, juce::String& reason);

/** Decodes JUCE's text form of a block (MemoryBlock::toBase64Encoding: the decimal byte count,
    a dot, then exactly the characters those bytes need), read from at most maxLength bytes of
    text or up to its first zero byte. Refuses a missing, signed, non-decimal or too large count,
    a character outside the form's alphabet and a text that holds more or fewer characters than
    the count needs. */
bool decodeText (const char* text, size_t maxLength, juce::MemoryBlock& bytes, juce::String& reason);
} // namespace ZELWrapperStateIntake
