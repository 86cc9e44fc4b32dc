#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

/** Properties of the processor settings tree ("Global_Properties"); both hold ints. */
struct ZELProcessorSettingsStatics
{
    /** Number of 2x oversampling stages, 0 to 2. The stored text differs from the name. */
    static inline const juce::Identifier OVERSAMPLE_FACTOR_PROPERTY { "OversamplingFactor" };

    /** Index into the internal block sizes 8 to 256 samples. */
    static inline const juce::Identifier INTERNAL_BLOCK_SIZE { "InternalBlockSize" };
};
