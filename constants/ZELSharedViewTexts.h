#pragma once

#include <juce_graphics/juce_graphics.h>

/** Texts and bounds of views shared with sibling products; nothing in this product reads them. */
namespace ZELContentPopupHelpers
{
inline const juce::String NO_TAG_OPTION { "No tag" };
inline const juce::String ADD_TAG_STRING { "Add tag" };
inline const juce::String FAVORITES_ID { "Favorites" };
inline const juce::String ALL_ID { "All" };
} // namespace ZELContentPopupHelpers

namespace ZELModMatrixHelpers
{
inline const juce::String NO_CONNECTION_STRING { "---" };
} // namespace ZELModMatrixHelpers

namespace ZELInterfaceDefines::Lumerin
{
inline const juce::Rectangle<int> MOD_CONTROL_BAR_BOUNDS { 80, 496, 1020, 73 };
} // namespace ZELInterfaceDefines::Lumerin
