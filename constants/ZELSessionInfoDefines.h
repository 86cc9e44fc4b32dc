#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Keys of the per-instance session tree. Here a constant's name and its stored text differ. */
namespace ZELSessionInfoDefines
{
inline const juce::Identifier GlobalBPMScalar { "GLOBAL_BPM_SCALAR" };
inline const juce::Identifier IsNewSession { "IS_NEW_SESSION" };
inline const juce::Identifier SessionID { "SESSION_ID" };

/** The tempo factors the settings menu offers for GLOBAL_BPM_SCALAR. */
inline constexpr std::array<float, 5> GlobalBPMScalars { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f };
} // namespace ZELSessionInfoDefines
