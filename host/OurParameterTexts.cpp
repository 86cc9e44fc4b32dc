#include "host/OurParameterTexts.h"
#include "host/ParameterBinding.h"

namespace orvelhost
{
bool ourParameterAcceptsText (juce::AudioProcessorParameter&, const juce::String& text)
{
    return ParameterBinding::hasLeadingNumber (text);
}
} // namespace orvelhost
