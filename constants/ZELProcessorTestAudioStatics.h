#pragma once

#include <juce_core/juce_core.h>

/*  Class-wide constants of a class that lives elsewhere. Each such class takes its constants by
    deriving publicly from its <Owner>Statics struct, so that Owner::NAME names this one object;
    the owner never declares them again. */

/** Settings of the stand-alone build's test sample. */
struct ZELProcessorTestAudioStatics
{
    /** Development switch (bool): play the test sample instead of the input. No "_ID" in the text. */
    static inline const juce::Identifier PLAY_STANDALONE_TEST_SAMPLE_ID { "PLAY_STANDALONE_TEST_SAMPLE" };

    /** Global setting (string): full path of the test sample's audio file. */
    static inline const juce::Identifier STANDALONE_TEST_SAMPLE_PATH_ID { "STANDALONE_TEST_SAMPLE_PATH_ID" };
};
