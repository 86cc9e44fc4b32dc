#pragma once

#include <juce_core/juce_core.h>

/*  Symbols that texts all over the program are composed from, so that every text spells a symbol
    with the same code point. Each is built from UTF-8 bytes: JUCE rejects plain char literals
    above 127.

    Every constant in constants/ is a C++17 inline variable: one object for the whole program,
    built while the library loads and destroyed in reverse order when it unloads. A header whose
    constants are composed from these symbols must include this header: an inline variable whose
    definition precedes another's in every unit that defines the latter is built first, so the
    include guarantees the order across all units. */
namespace ZELSpecialCharacters
{
inline const juce::String BulletPoint        { juce::CharPointer_UTF8 ("\xe2\x80\xa2") };       // U+2022
inline const juce::String Indent             { "   " };                                         // three U+0020
inline const juce::String EmDash             { juce::CharPointer_UTF8 ("\xe2\x80\x94") };       // U+2014
inline const juce::String LightIcon          { juce::CharPointer_UTF8 ("\xe2\x98\x80") };       // U+2600
inline const juce::String WarningIcon        { juce::CharPointer_UTF8 ("\xee\x84\xb1") };       // U+E131, private use
inline const juce::String SolidStar          { juce::CharPointer_UTF8 ("\xe2\x98\x85") };       // U+2605
inline const juce::String SolidHeart         { juce::CharPointer_UTF8 ("\xe2\x99\xa5") };       // U+2665
inline const juce::String DegreesSymbol      { juce::CharPointer_UTF8 ("\xc2\xb0") };           // U+00B0
inline const juce::String MultiplySymbol     { juce::CharPointer_UTF8 ("\xc3\x97") };           // U+00D7
inline const juce::String InfinitySymbol     { juce::CharPointer_UTF8 ("\xe2\x88\x9e") };       // U+221E
inline const juce::String PlusMinusSign      { juce::CharPointer_UTF8 ("\xc2\xb1") };           // U+00B1
inline const juce::String LeftArrow          { juce::CharPointer_UTF8 ("\xe2\x86\x90") };       // U+2190
inline const juce::String UpArrow            { juce::CharPointer_UTF8 ("\xe2\x86\x91") };       // U+2191
inline const juce::String RightArrow         { juce::CharPointer_UTF8 ("\xe2\x86\x92") };       // U+2192
inline const juce::String DownArrow          { juce::CharPointer_UTF8 ("\xe2\x86\x93") };       // U+2193
inline const juce::String UpRightArrow       { juce::CharPointer_UTF8 ("\xe2\x86\x97") };       // U+2197
inline const juce::String RightLongArrow     { juce::CharPointer_UTF8 ("\xe2\x9f\xb6") };       // U+27F6
inline const juce::String LeftLongArrow      { juce::CharPointer_UTF8 ("\xe2\x9f\xb5") };       // U+27F5
inline const juce::String RightLeftArrow     { juce::CharPointer_UTF8 ("\xe2\x86\x94") };       // U+2194
inline const juce::String RightLeftLongArrow { juce::CharPointer_UTF8 ("\xe2\x9f\xb7") };       // U+27F7
inline const juce::String UpDownArrow        { juce::CharPointer_UTF8 ("\xe2\x86\x95") };       // U+2195
inline const juce::String SharpSymbol        { juce::CharPointer_UTF8 ("\xe2\x99\xaf") };       // U+266F
inline const juce::String DoubleSharpSymbol  { juce::CharPointer_UTF8 ("\xf0\x9d\x84\xaa") };   // U+1D12A
inline const juce::String FlatSymbol         { juce::CharPointer_UTF8 ("\xe2\x99\xad") };       // U+266D
inline const juce::String DoubleFlatSymbol   { juce::CharPointer_UTF8 ("\xf0\x9d\x84\xab") };   // U+1D12B
} // namespace ZELSpecialCharacters
