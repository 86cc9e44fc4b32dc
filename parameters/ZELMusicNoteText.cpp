#include "parameters/ZELMusicNoteText.h"

#include "constants/ZELSpecialCharacters.h"

namespace ZELGraphicHelpers
{
juce::String getEscapedMusicNoteString (const juce::String& text)
{
    // No ASCII form contains a sign, so the order of the replacements does not matter.
    return text.replace (ZELSpecialCharacters::FlatSymbol, "b")
               .replace (ZELSpecialCharacters::SharpSymbol, "#")
               .replace (ZELSpecialCharacters::DoubleSharpSymbol, "##")
               .replace (ZELSpecialCharacters::DoubleFlatSymbol, "bb");
}
} // namespace ZELGraphicHelpers
