#include "host/OurParameterTexts.h"
#include "host/ParameterBinding.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELTextToValue.h"
#include "constants/ZELValueMappingIdentifiers.h"

namespace orvelhost
{
bool ourParameterAcceptsText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    if (auto* ours = dynamic_cast<ZELParameter*> (&parameter))
    {
        const auto& mapping = ours->getCurrentMapping();

        // A note parameter reads anything that is not a note name in its range as the range
        // start, so such a text is refused rather than silently replaced.
        if (mapping.name == TimeMappingIDs::NoteNameToMidiNote)
        {
            const auto note = ZELTextToValue_NoteNameToMidiNote::parseNoteName (text);
            return note.has_value() && *note >= mapping.range.start && *note <= mapping.range.end;
        }
    }

    return ParameterBinding::hasLeadingNumber (text);
}
} // namespace orvelhost
