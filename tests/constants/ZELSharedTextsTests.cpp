// Fixed texts of shared views and DSP choice names.
#include "constants/ZELDSPChoiceStrings.h"
#include "constants/ZELSharedViewTexts.h"

#include <gtest/gtest.h>

// toStdString compares exact characters, so a dash that merely looks like a hyphen fails here even
// if it shows the same on screen.
TEST (SharedTexts, TheNoConnectionMarkIsThreePlainHyphens)
{
    EXPECT_EQ (ZELModMatrixHelpers::NO_CONNECTION_STRING.toStdString(), "---");
    EXPECT_EQ (ZELInterfaceDefines::Lumerin::MOD_CONTROL_BAR_BOUNDS, juce::Rectangle<int> (80, 496, 1020, 73));
}

// Index checks pin each choice's position, so inserting or reordering an entry before it fails
// here.
TEST (SharedTexts, ChoiceListsHaveTheirEntriesInOrder)
{
    EXPECT_EQ (ZELWindowFunctionStrings.size(), 7);
    EXPECT_EQ (ZELWindowFunctionStrings[5], "BlackmanNutall");
    EXPECT_EQ (ZELJUCELadderFilterModeStrings.joinIntoString (","), "LPF12,LPF24,HPF12,HPF24");
    EXPECT_EQ (ZELJUCEIIRFilterModeString[6], "High Shelf");
}
