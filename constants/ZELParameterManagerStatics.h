#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

/** Properties of each parameter's child in the saved "Parameters" tree. */
struct ZELParameterManagerStatics
{
    /** The normalised value, 0 to 1; written for information only. */
    static inline const juce::Identifier unmapped_value_identifier { "unmapped_value" };

    /** The value in the units of the mapping in use; the one that is read back. */
    static inline const juce::Identifier mapped_value_identifier { "mapped_value" };
};
