// Mapping identifiers and the tempo-division name lists.
#include "constants/ZELValueMappingIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
// juce::Identifier equality goes by name, so an identifier built from the same text equals the
// constant.
TEST (ValueMappingIdentifiers, AnIdentifierBuiltFromTextIsTheConstant)
{
    EXPECT_EQ (juce::Identifier ("SyncRateDotted"), TimeMappingIDs::SyncRateDotted);
    EXPECT_EQ (TimeMappingIDs::NoteNameToMidiNote.toString(), "NoteNameToMidiNote");
    EXPECT_NE (TimeMappingIDs::Time, TimeMappingIDs::TimeInverted);
}

// The two bipolar sizes come from the rules tested below. 57 is 28 negated entries, plus "0 Bar",
// plus 28 taken from the inverted list. 63 is 31 + 1 + 31.
TEST (ValueMappingIdentifiers, ListSizes)
{
    EXPECT_EQ (ZELTimeDivisionStrings.size(), 31);
    EXPECT_EQ (ZELDAWGridDivisionStrings.size(), 17);
    EXPECT_EQ (ZELTimeDivisionInvertedStrings.size(), 31);
    EXPECT_EQ (ZELWholeTimeDivisionStrings.size(), 16);
    EXPECT_EQ (ZELWholeTimeDivisionStringsInverted.size(), 16);
    EXPECT_EQ (ZELTripletTimeDivisionStrings.size(), 8);
    EXPECT_EQ (ZELTripletTimeDivisionStringsInverted.size(), 8);
    EXPECT_EQ (ZELDottedTimeDivisionStrings.size(), 8);
    EXPECT_EQ (ZELDottedTimeDivisionStringsInverted.size(), 8);
    EXPECT_EQ (ZELTimeDivisionBipolarStrings.size(), 57);
    EXPECT_EQ (ZELTimeDivisionBipolarInvertedStrings.size(), 63);
    EXPECT_EQ (ZELSpeedString.size(), 12);
    EXPECT_EQ (ZELBipolarSpeedString.size(), 25);
    EXPECT_EQ (ZELRatioPercentStrings.size(), 12);
    EXPECT_EQ (ZELRatioStrings.size(), 12);
}

// The inverted list is the forward list read backwards: entry i equals forward entry 30 - i, so i
// = 0 pairs with forward[30]. Only the two named entries are spelled differently.
TEST (ValueMappingIdentifiers, InvertedListsReadBackwardsExceptTwoSpellings)
{
    for (int i = 0; i < 31; ++i)
    {
        const auto forward = ZELTimeDivisionStrings[30 - i];
        const auto inverted = ZELTimeDivisionInvertedStrings[i];

        if (forward == "1 Bar D")
            EXPECT_EQ (inverted, "1.5 Bar");
        else if (forward == "1 Bar T")
            EXPECT_EQ (inverted, "1/1 T");
        else
            EXPECT_EQ (inverted, forward) << i;
    }

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (ZELWholeTimeDivisionStringsInverted[i], ZELWholeTimeDivisionStrings[15 - i]);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (ZELTripletTimeDivisionStringsInverted[i], ZELTripletTimeDivisionStrings[7 - i]);
        EXPECT_EQ (ZELDottedTimeDivisionStringsInverted[i], ZELDottedTimeDivisionStrings[7 - i]);
    }
}

TEST (ValueMappingIdentifiers, BipolarListsFollowTheirRules)
{
    // Entries 0 to 27 are forward entries 0 to 27 with a minus. Entries 29 to 56 are inverted
    // entries 3 to 30; at i = 27, entry 56 is inverted[30]. Forward entries 28 to 30 and inverted
    // entries 0 to 2 never appear.
    for (int i = 0; i < 28; ++i)
    {
        EXPECT_EQ (ZELTimeDivisionBipolarStrings[i], "-" + ZELTimeDivisionStrings[i]);
        EXPECT_EQ (ZELTimeDivisionBipolarStrings[29 + i], ZELTimeDivisionInvertedStrings[3 + i]);
    }

    EXPECT_EQ (ZELTimeDivisionBipolarStrings[28], "0 Bar");

    // Entries 0 to 30 are the negated inverted list, entry 31 is "0", and entries 32 to 62 are the
    // forward list, so i = 30 maps to entry 62.
    for (int i = 0; i < 31; ++i)
    {
        EXPECT_EQ (ZELTimeDivisionBipolarInvertedStrings[i], "-" + ZELTimeDivisionInvertedStrings[i]);
        EXPECT_EQ (ZELTimeDivisionBipolarInvertedStrings[32 + i], ZELTimeDivisionStrings[i]);
    }

    EXPECT_EQ (ZELTimeDivisionBipolarInvertedStrings[31], "0");
}
} // namespace
