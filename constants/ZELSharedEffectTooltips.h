#pragma once

#include "constants/ZELSpecialCharacters.h"

/** Help texts of the controls that every effect panel frames the effect with (gains, dry/wet,
    input send, output limiter) and of the effect rack.

    A text is a title alone, or a title, one empty line and paragraphs separated by one empty
    line. Literals are 7-bit ASCII (juce::String rejects other bytes in a char literal); every
    other character comes from ZELSpecialCharacters, whose header comes first so that those
    symbols exist before any text here is composed from them. */
namespace ZELSharedEffectTooltips
{
inline const juce::String ModBypass { "Modulation Bypass" };

inline const juce::String ModStereoRandom {
    "Stereo Randomize\n\n"
    "When active, separate randomization will be applied to each of the LFO's stereo channels, "
    "resulting in a wider effect."
};

inline const juce::String ModStereoOffset {
    "Stereo Offset\n\n"
    "Set the phase offset between the stereo outputs of the LFO.\n\n"
    "A phase shift of 0"
    + ZELSpecialCharacters::DegreesSymbol
    + " will result in a mono signal, while a phase shift of "
    + ZELSpecialCharacters::PlusMinusSign
    + " 180"
    + ZELSpecialCharacters::DegreesSymbol
    + " will produce perfectly out-of-phase waveforms. A 90"
    + ZELSpecialCharacters::DegreesSymbol
    + " offset is often desired resulting in a \"quadrature\" phase."
};

inline const juce::String RackBypass { "Effect Rack Bypass" };

inline const juce::String RackEffectBypass { "Effect Bypass" };

inline const juce::String RackEffectSelector { "Open Effect Selector" };

inline const juce::String EffectDryWet {
    "Dry Wet\n\n"
    "Adjust the balance between the processed wet\n"
    "signal and the unprocessed dry signal."
};

inline const juce::String EffectInputGain {
    "Input Gain\n\n"
    "Adjust the gain being sent into the effect."
};

inline const juce::String EffectInputSend {
    "Input Send Mode\n\n"
    "When active, the Input gain will only affect the signal that is being sent into the effect, "
    "leaving the dry signal unaffected.\n\n"
    "Try combining this with automation or modulation to send only certain parts of your input "
    "through the effect."
};

inline const juce::String EffectOutputGain {
    "Output Gain\n\n"
    "Adjust the gain at the very end of the effect's processing chain. This can be useful for "
    "compensating for gain changes or creative effects."
};

// Its continuation lines carry their three spaces inside the literal, after a line that ends
// with a space.
inline const juce::String SoftClipLimiterButton {
    "Soft Clip Limiter\n\n"
    "Enable a soft clipping \"glue\" limiter that prevents output levels above 0 dB:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Off: The limiter is disabled.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Purple: Gentle limiting and saturation. This style is useful \n"
      "   for preventing overs while maintaining a smoother sound.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Orange: Punchy soft clipping. This style is great for more \n"
      "   aggressive sounds."
};

inline const juce::String AutoDuckAmount {
    "Ducker Amount\n\n"
    "Adjust how much the dry input signal will duck the wet delay signal.\n\n"
    "This can be very useful for preventing long delays from mixing with the dry signal."
};

inline const juce::String AutoDuckRelease {
    "Ducker Time\n\n"
    "Adjust the release time of the auto-ducker.\n\n"
    "Less time will result in abrupt gain changes while higher values will create intense "
    "pumping effects."
};
} // namespace ZELSharedEffectTooltips
