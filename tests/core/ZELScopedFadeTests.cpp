/*
 * Checks that ZELScopedFade calls waitForFadeout once when constructed and fadeIn once when its
 * scope is left through an exception, and that it accepts a null processor interface.
 */
#include "core/ZELScopedFade.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (ZELScopedFadeTest, FadesBackInHoweverTheScopeIsLeft)
{
    orveltest::TestProcessorInterface pi;

    try
    {
        const ZELScopedFade fade (&pi);
        EXPECT_EQ (pi.waitForFadeoutCalls, 1);
        EXPECT_EQ (pi.fadeInCalls, 0);
        throw std::runtime_error ("restore failed");
    }
    catch (const std::runtime_error&)
    {
    }

    EXPECT_EQ (pi.fadeInCalls, 1);

    const ZELScopedFade none (nullptr);
}
