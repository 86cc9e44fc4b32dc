#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Writes a node's sub-preset tree as a sub-preset file: the tree's "Meta" (first child, made
    when missing) stamped with the product id and version, then the XML text with its declaration,
    an empty line, two-space indents, attributes wrapped at 60 columns and CR LF line ends, in
    UTF-8 without a byte-order mark. The file is replaced whole or not at all. */
namespace ZELSubPresetFileWriter
{
/** The file's text for a sub-preset tree (Meta stamped on the tree itself). */
juce::String createText (juce::ValueTree& subPreset);

/** Returns whether the file now holds the tree; on false an existing file is untouched. */
bool write (juce::ValueTree& subPreset, const juce::File& file);
} // namespace ZELSubPresetFileWriter
