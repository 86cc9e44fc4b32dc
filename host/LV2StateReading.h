#pragma once

#include <juce_core/juce_core.h>

namespace orvelhost
{
/** What JUCE's LV2 hosting hands a plug-in of a saved state document. It gives the text, up to
    its first zero byte, to the lilv it bundles (lilv_state_new_from_string): lilv reads it as
    Turtle with its own prefixes, takes the first subject of the type pset:Preset in its index
    as the state, reads that subject's port values and the properties of its first state:state
    node with sratom, and calls the plug-in's restore with a retrieve function over those
    properties. JUCE then sets the control ports from the port values.

    read() does the same with the same lilv, so what it finds cannot differ from what a plug-in
    is given: the state is restored into a stand-in plug-in whose restore asks for the keys Orvel
    Filter's LV2 wrapper asks for, in its order. Before lilv sees the text, everything lilv,
    serd and sratom would crash or hang on is refused: a document that does not read whole, one
    without a preset (lilv dereferences the missing subject), nesting deep enough to overflow
    serd's recursion, values sratom would follow in a cycle, through a missing node or for ever,
    and port values too short for the type JUCE reads them as.

    Threads: any; a call shares nothing with another. */
namespace LV2StateReading
{
/** One property the stand-in plug-in asked lilv for. */
struct Retrieved
{
    bool present = false;
    bool isString = false; // of the type atom:String
    bool isInt = false; // of the type atom:Int
    juce::MemoryBlock value;
};

struct Reading
{
    juce::String whyNotRead; // empty when lilv reads the document whole and safely
    Retrieved program; // "<plug-in URI>:Program", which the wrapper asks for first
    Retrieved stateString; // "<plug-in URI>:StateString", asked for when there is no program
};

/** Reads a document (text ended by a zero byte) as JUCE's LV2 hosting does, for Orvel Filter's
    keys. */
Reading read (const char* text);

/** The deepest nesting of blank nodes ("[") and collections ("(") in Turtle text, outside
    strings, IRIs and comments, where serd's reader reads them: never less than the reader
    meets before it stops. Each level is a few frames of serd's recursion. */
int deepestNesting (const char* text);
} // namespace LV2StateReading
} // namespace orvelhost
