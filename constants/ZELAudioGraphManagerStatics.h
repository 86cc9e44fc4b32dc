#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

/** Names of the saved graph connections: one child tree of type "Connection" per connection. */
struct ZELAudioGraphManagerStatics
{
    static inline const juce::Identifier CONNECTION_IDENTIFIER { "Connection" };
    static inline const juce::Identifier SOURCE_NODE_IDENTIFIER { "SourceNode" };
    static inline const juce::Identifier SOURCE_CHANNEL_IDENTIFIER { "SourceChannel" };
    static inline const juce::Identifier DESTINATION_NODE_IDENTIFIER { "DestinationNode" };
    static inline const juce::Identifier DESTINATION_CHANNEL_IDENTIFIER { "DestinationChannel" };
};
