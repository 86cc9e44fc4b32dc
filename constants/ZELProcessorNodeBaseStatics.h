#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

/** Keys under which a node writes its block peaks into its value map; the meters read them. */
struct ZELProcessorNodeBaseStatics
{
    static inline const juce::String INPUT_AMP_LEFT { "INPUT_AMP_LEFT" };
    static inline const juce::String INPUT_AMP_RIGHT { "INPUT_AMP_RIGHT" };
    static inline const juce::String OUTPUT_AMP_LEFT { "OUTPUT_AMP_LEFT" };
    static inline const juce::String OUTPUT_AMP_RIGHT { "OUTPUT_AMP_RIGHT" };
};
