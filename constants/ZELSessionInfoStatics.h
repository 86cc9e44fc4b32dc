#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

struct ZELSessionInfoStatics
{
    /** Type of the session tree and name of its element in the plug-in state. */
    static inline const juce::String mSessionInfoChunkName { "SessionInfo" };
};
