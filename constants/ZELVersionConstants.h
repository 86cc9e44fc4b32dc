#pragma once

#include <juce_core/juce_core.h>

#ifndef ORVEL_PRODUCT_VERSION
 #error "ORVEL_PRODUCT_VERSION comes from the build (the project version)"
#endif

namespace ZELVersion
{
/** The build revision; text, appended to the version as "r" + revision. */
inline const juce::String REVISION_NUMBER { "13" };

/** The product's own version, three numeric parts. */
inline const juce::String PRODUCT_VERSION { ORVEL_PRODUCT_VERSION };

/** The product version, "r" and the build revision: "1.4.0r13". */
inline juce::String getVersionWithRevision() { return PRODUCT_VERSION + "r" + REVISION_NUMBER; }
} // namespace ZELVersion
