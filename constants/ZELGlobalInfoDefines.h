#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Keys of the per-machine settings tree ("GLOBAL_INFO" in global.settings); each key's text is
    its name, and the text is the attribute name in the file. */
namespace ZELGlobalInfoDefines
{
inline const juce::Identifier ENABLE_OPEN_GL { "ENABLE_OPEN_GL" };
inline const juce::Identifier POINT_TO_STAGING { "POINT_TO_STAGING" };
inline const juce::Identifier FRAME_RATE_INDEX { "FRAME_RATE_INDEX" };
inline const juce::Identifier EDITOR_SCALE_FACTOR { "EDITOR_SCALE_FACTOR" };
inline const juce::Identifier TOOLTIP_STATE { "TOOLTIP_STATE" };
inline const juce::Identifier ONBOARDING_FLOW_COMPLETED { "ONBOARDING_FLOW_COMPLETED" };
inline const juce::Identifier LOG_LEVEL { "LOG_LEVEL" };
inline const juce::Identifier CRASH_LOG { "CRASH_LOG" };
inline const juce::Identifier DEV_FEATURES_MODE { "DEV_FEATURES_MODE" };

/** Type of the child tree that holds the development switches. */
inline const juce::Identifier DEV_FEATURES_VALUE_TREE { "DEV_FEATURES_VALUE_TREE" };

/** Frames per second, indexed by FRAME_RATE_INDEX. */
inline constexpr std::array<double, 3> FRAME_RATES { 15.0, 30.0, 60.0 };

/** Menu labels of the frame rates, same indices. */
inline constexpr std::array<const char*, 3> FRAME_RATE_STRINGS { "Low", "Medium", "High" };

/** The editor sizes relative to the base size, ascending; steps of 0.25 above 1.1. */
inline constexpr std::array<double, 11> EDITOR_SCALE_FACTORS { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0,
                                                               1.1, 1.25, 1.5, 1.75, 2.0 };
} // namespace ZELGlobalInfoDefines
