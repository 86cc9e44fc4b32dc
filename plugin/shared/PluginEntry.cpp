// The entry point every plug-in wrapper calls to make an instance.
#include "processor/OrvelFilterAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvelFilterAudioProcessor();
}
