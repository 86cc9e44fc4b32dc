#pragma once

#include <juce_core/juce_core.h>

/** Pages of the maker's web site that the product opens in the user's browser. All share the
    one https site root; only their paths differ. */
namespace ZELUrlDefines
{
inline const juce::URL ROOT_URL { "https://varnock.audio" };

/** Help and contact page ("Get help" in the settings menu). */
inline const juce::URL SUPPORT_URL { ROOT_URL.getChildURL ("support") };

/** The account page from which the user downloads the installer again. */
inline const juce::URL ACCOUNT_PRODUCTS_URL { ROOT_URL.getChildURL ("account/products") };
} // namespace ZELUrlDefines
