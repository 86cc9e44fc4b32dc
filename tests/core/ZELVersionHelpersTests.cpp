/*
 * Tests ZELVersionHelpers. One table covers _newVersionGreater, which is true only when the
 * candidate is a well-formed three-part version strictly above the reference, or above it in its
 * first part when firstPartOnly is set. A second table covers isVersionSafeForPath, which accepts
 * three dot-separated parts of one to nine digits. The remaining tests check the
 * version-with-revision string and the last known, forced and ignored versions. These are kept in
 * the processor's global settings, carry over to a later processor, read "0.0.0" when unset and
 * tolerate a null processor.
 */
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELVersionHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
struct ComparisonCase
{
    const char* reference;
    const char* candidate;
    bool firstPartOnly;
    bool expected;
};

class NewVersionGreaterTest : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P (NewVersionGreaterTest, IsTrueOnlyForAStrictlyNewerValidCandidate)
{
    const auto& c = GetParam();
    EXPECT_EQ (ZELVersionHelpers::_newVersionGreater (c.reference, c.candidate, c.firstPartOnly), c.expected)
        << "'" << c.reference << "' -> '" << c.candidate << "'" << (c.firstPartOnly ? " (first part only)" : "");
}

// Parts compare as numbers, not text, so "1.10.0" beats "1.9.0" and leading zeros change nothing.
// A reference with two parts, or a candidate with four parts, a suffix or a non-digit part, gives
// false. Twenty-digit parts, too long for a 64-bit integer, still compare in order.
INSTANTIATE_TEST_SUITE_P (Table, NewVersionGreaterTest, ::testing::Values (
    ComparisonCase { "1.4.0", "1.4.1", false, true },
    ComparisonCase { "1.4.0", "1.4.0", false, false },
    ComparisonCase { "1.4.0", "1.3.9", false, false },
    ComparisonCase { "1.4.0", "2.0.0", false, true },
    ComparisonCase { "1.4.0", "1.10.0", false, true },
    ComparisonCase { "1.9.0", "1.10.0", false, true },
    ComparisonCase { "01.4.0", "1.4.0", false, false },
    ComparisonCase { "1.4.0", "1.04.1", false, true },
    ComparisonCase { "0.0.0", "0.0.1", false, true },
    ComparisonCase { "0.0.0", "0.0.0", false, false },
    ComparisonCase { "1.4.0", "1.5.0", true, false },
    ComparisonCase { "1.4.0", "1.9.9", true, false },
    ComparisonCase { "1.4.0", "2.0.0", true, true },
    ComparisonCase { "1.4.0", "0.9.9", true, false },
    ComparisonCase { "1.4", "1.5.0", false, false },
    ComparisonCase { "1.4.0", "1.4.0.1", false, false },
    ComparisonCase { "1.4.0", "1.4.0-beta", false, false },
    ComparisonCase { "1.4.0", "", false, false },
    ComparisonCase { "", "1.4.0", false, false },
    ComparisonCase { "1.4.0", "1.4.x", false, false },
    ComparisonCase { "1..0", "1.0.1", false, true },     // an empty part reads as 0
    ComparisonCase { "1.4.0", "1.4.", false, false },     // 1.4.0 is not newer than 1.4.0
    ComparisonCase { "1.4.0", "..", false, false },
    ComparisonCase { "1.4.0", "99999999999999999999.0.0", false, true },
    ComparisonCase { "99999999999999999999.0.0", "99999999999999999998.9.9", false, false }));

struct PathSafetyCase
{
    const char* version;
    bool safe;
};

class VersionPathSafetyTest : public ::testing::TestWithParam<PathSafetyCase> {};

TEST_P (VersionPathSafetyTest, AllowsThreePartsOfOneToNineDigits)
{
    EXPECT_EQ (ZELVersionHelpers::isVersionSafeForPath (juce::String::fromUTF8 (GetParam().version)), GetParam().safe)
        << "'" << GetParam().version << "'";
}

// Unlike the comparison, this check rejects an empty part, a ten-digit part, and any extra
// character such as a sign or a slash before or after.
INSTANTIATE_TEST_SUITE_P (Table, VersionPathSafetyTest, ::testing::Values (
    PathSafetyCase { "1.4.0", true },
    PathSafetyCase { "123456789.0.1", true },
    PathSafetyCase { "1234567890.0.1", false },
    PathSafetyCase { "1..0", false },          // comparable, but not a name
    PathSafetyCase { "1.4", false },
    PathSafetyCase { "../1.4.0", false },
    PathSafetyCase { "/1.4.0", false },
    PathSafetyCase { "1.4.0/", false },
    PathSafetyCase { "+1.4.0", false },
    PathSafetyCase { "", false }));

TEST (Versions, VersionWithRevision)
{
    EXPECT_EQ (ZELVersion::getVersionWithRevision(), "1.4.0r13");
}

TEST (Versions, StoredUpdateVersionsLiveInTheGlobalSettings)
{
    const orveltest::ScopedVarnockRoot root;

    {
        OrvelFilterAudioProcessor processor;
        // Unset versions read "0.0.0", which no valid candidate can be below.
        EXPECT_EQ (ZELVersionHelpers::getLastKnownVersion (&processor), "0.0.0");
        EXPECT_EQ (ZELVersionHelpers::getLastForcedVersion (&processor), "0.0.0");
        EXPECT_EQ (ZELVersionHelpers::getLastIgnoredVersion (&processor), "0.0.0");

        ZELVersionHelpers::setLastForcedVersion (&processor, "1.3.0");
        ZELVersionHelpers::setLastIgnoredVersion (&processor, "1.5.0");
        EXPECT_EQ (ZELVersionHelpers::getLastIgnoredVersion (&processor), "1.5.0");
    }

    // A new processor reads what the first one wrote, so the stored versions outlive a single
    // instance.
    OrvelFilterAudioProcessor later;
    EXPECT_EQ (ZELVersionHelpers::getLastForcedVersion (&later), "1.3.0");
    EXPECT_EQ (ZELVersionHelpers::getLastIgnoredVersion (&later), "1.5.0");

    // Resetting makes the ignored version read as unset again.
    ZELVersionHelpers::resetLastIgnoredVersion (&later);
    EXPECT_EQ (ZELVersionHelpers::getLastIgnoredVersion (&later), "0.0.0");
}

TEST (Versions, WithoutSettingsTheStoredVersionsReadAsZero)
{
    // With no processor, every getter reads "0.0.0" and a setter does nothing.
    EXPECT_EQ (ZELVersionHelpers::getLastKnownVersion (nullptr), "0.0.0");
    ZELVersionHelpers::setLastIgnoredVersion (nullptr, "1.0.0");   // nothing to write to; no crash
}
} // namespace
