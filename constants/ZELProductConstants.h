#pragma once

#include <juce_core/juce_core.h>

namespace ZELProduct
{
/** The product's name: what the host shows, the product folder and the log file are called,
    and what the service requests and the installer name carry. */
inline const juce::String PRODUCT_NAME { "Orvel Filter" };
} // namespace ZELProduct
