#include "constants/ZELDSPChoiceStrings.h"

#include <cmath>

float ZELMorphingLFO::mSineTable[2048] = {};

namespace
{
// Fills the table during static initialisation, in this file so that any use of the table
// links its filling in too. The single-precision steps and their order fix the values.
const bool sineTableFilled = []
{
    for (int i = 0; i < 2048; ++i)
    {
        const float x = (float) i * 0.00048828125f * 6.2831855f;
        ZELMorphingLFO::mSineTable[i] = std::sin (x) * 0.5f + 0.5f;
    }
    return true;
}();
} // namespace
