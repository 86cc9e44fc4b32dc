#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

struct ZELLoggerStatics
{
    /** Serialises every access to the log file, which all instances in the process share.
        Recursive, with priority inheritance (JUCE's POSIX critical section). */
    static inline juce::CriticalSection mFileLock;
};
