#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

struct ZELProcessorProfilingStatics
{
    /** Development switch for CPU profiling, a bool in the development child of the global settings. */
    static inline const juce::Identifier PROCESSOR_PROFILING_ID { "PROCESSOR_PROFILING" };
};
