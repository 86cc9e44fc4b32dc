/*
 * Tests the node's parameter handler through ParameterTestRig: the slot-to-parameter table, ramped
 * reads per block, clamping of modulated reads, the current-mapping properties on the node's tree,
 * the ramp length set at preparation, and that readMappedSlotValues matches per-slot reads bit for
 * bit. Reading a slot advances its ramp by the sample count passed, so successive reads within a
 * test add up along one ramp.
 */
#include "tests/parameters/ParameterTestRig.h"

#include <gtest/gtest.h>

using orveltest::ParameterTestRig;

#include <cstring>
#include <functional>

namespace
{
// Slot indices used by these tests, matching the order of the rig's parameter table.
constexpr int inputGain = 0, outputGain = 1, cutoff = 3, resonance = 4;

// Copies the float's bits so results compare exactly, including the sign of zero, instead of by
// float ==.
std::uint32_t slotValueBits (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// Eleven slots map to the rig's parameters 0 to 10, slot 11 gives nullptr, and a negative slot
// reads 0.
TEST (ZELNodeHandlerParametersTest, SlotsHoldTheParametersInTableOrder)
{
    ParameterTestRig rig;
    auto& handler = rig.node->getParameterHandler();

    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ (handler.getParameter (slot), &rig.parameter (slot));

    EXPECT_EQ (handler.getParameter (11), nullptr);
    EXPECT_EQ (handler.getMappedSlotValue (-1, 16), 0.0f);
}

// With a five-sample ramp toward 1, a read of 0 samples gives the mapped start value, consumes the
// new-value flag and records 1 as the last normalised value; a read of 3 moves the ramp to start +
// 3 × (1 − start) / 5, and 2 more samples finish it at the mapped value 12.
TEST (ZELNodeHandlerParametersTest, ReadsFollowTheRampByTheBlocksSampleCount)
{
    ParameterTestRig rig;
    auto& handler = rig.node->getParameterHandler();
    auto& p = rig.parameter (outputGain);

    p.setRampLength (5);
    const float start = p.getValue();
    p.setValue (1.0f);
    const float step = (1.0f - start) / 5.0f;

    EXPECT_NEAR (handler.getMappedSlotValue (outputGain, 0), p.mapValue (start), 1.0e-5f);
    EXPECT_FALSE (p.hasNewValue());
    EXPECT_EQ (handler.getLastNormalisedValue (outputGain), 1.0f);

    handler.getMappedSlotValue (outputGain, 3);
    EXPECT_NEAR (p.getSmoothedValue().getCurrentValue(), start + 3.0f * step, 1.0e-5f);
    EXPECT_TRUE (p.getSmoothedValue().isSmoothing());

    EXPECT_NEAR (handler.getMappedSlotValue (outputGain, 2), 12.0f, 1.0e-4f);
    EXPECT_FALSE (p.getSmoothedValue().isSmoothing());
}

// The raw value 1.2 lies past the top and the ramp is reset; the modulated slot's read clamps it
// to 1 before mapping, giving 12, with an offset of 0.
TEST (ZELNodeHandlerParametersTest, TheHandlersOwnReadClampsBeforeMapping)
{
    ParameterTestRig rig;
    auto& handler = rig.node->getParameterHandler();
    auto& p = rig.parameter (inputGain);

    p.setValue (1.2f);
    p.resetRamp();
    handler.setSlotModulated (inputGain, true);

    EXPECT_NEAR (handler.getMappedSlotValue (inputGain, 8), 12.0f, 1.0e-4f);
    EXPECT_EQ (handler.getLastNormalisedValue (inputGain), 1.0f);
    EXPECT_EQ (handler.getSlotOffset (inputGain), 0.0f);
}

// Binding writes a CurrentMapping property only for parameters that can switch mapping; cutoff
// starts at mapping 0 and input gain gets none.
TEST (ZELNodeHandlerParametersTest, BindingWritesTheCurrentMappingOfSwitchableParametersOnly)
{
    ParameterTestRig rig;
    const auto& tree = rig.node->getPropertyTree();

    EXPECT_EQ ((int) tree.getProperty ("CutoffCurrentMapping", -1), 0);
    EXPECT_TRUE (tree.hasProperty ("NormResonanceCurrentMapping"));
    EXPECT_TRUE (tree.hasProperty ("MorphCurrentMapping"));
    EXPECT_FALSE (tree.hasProperty ("InputGainCurrentMapping"));
}

// A CurrentMapping property switches just the parameter it names, so resonance keeps mapping 1
// after cutoff switches.
TEST (ZELNodeHandlerParametersTest, ACurrentMappingPropertySwitchesTheParameter)
{
    ParameterTestRig rig;

    rig.node->getPropertyTree().setProperty ("NormResonanceCurrentMapping", 1, nullptr);
    EXPECT_EQ (rig.parameter (resonance).getCurrentMappingIndex(), 1);

    rig.node->getPropertyTree().setProperty ("CutoffCurrentMapping", 1, nullptr);
    EXPECT_EQ (rig.parameter (cutoff).getCurrentMappingIndex(), 1);
    EXPECT_EQ (rig.parameter (resonance).getCurrentMappingIndex(), 1);
}

// The ramp set at preparation lasts one host block at the node's rate, here 750 samples, so a read
// of 749 leaves it running and one more sample ends it.
TEST (ZELNodeHandlerParametersTest, PreparingTheNodeGlidesOverOneHostBlock)
{
    ParameterTestRig rig;
    rig.host.setRateAndBufferSizeDetails (65536.0, 512); // 512 / 65536 x 96000 = 750 exactly
    rig.node->prepareToPlay (96000.0, 256);

    auto& p = rig.parameter (outputGain);
    p.setValue (0.2f);
    auto& handler = rig.node->getParameterHandler();

    handler.getMappedSlotValue (outputGain, 749);
    EXPECT_TRUE (p.getSmoothedValue().isSmoothing());
    handler.getMappedSlotValue (outputGain, 1);
    EXPECT_FALSE (p.getSmoothedValue().isSmoothing());
}

// The block's read of all slots skips a parameter that changed nothing: every way a value can
// change must still reach the next block, as a read of each slot would give it.
TEST (ZELNodeHandlerParametersTest, TheReadOfAllSlotsGivesWhatReadingEachSlotGives)
{
    struct Case
    {
        const char* name;
        std::function<void (ParameterTestRig&)> change;
    };

    // Each case makes the same change to both rigs; the cases run in turn, so each starts from the
    // state the earlier ones left.
    const Case cases[] = {
        { "nothing", [] (ParameterTestRig&) {} },
        { "a host set", [] (ParameterTestRig& r)
          { r.parameter (cutoff).setValue (0.3f); } },
        { "two sets in one block", [] (ParameterTestRig& r)
          { r.parameter (outputGain).setValue (0.9f); r.parameter (inputGain).setValue (0.1f); } },
        { "a mapping switch", [] (ParameterTestRig& r)
          { r.node->getPropertyTree().setProperty ("CutoffCurrentMapping", 1, nullptr); } },
        { "a mapped set", [] (ParameterTestRig& r)
          { r.parameter (resonance).setMappedValueIgnoringListenerNotifyingHost (0.5f); } },
        { "a new ramp length", [] (ParameterTestRig& r)
          { r.parameter (outputGain).setRampLength (3); r.parameter (outputGain).setValue (0.2f); } },
        { "a ramp reset", [] (ParameterTestRig& r)
          { r.parameter (outputGain).setValue (0.7f); r.parameter (outputGain).resetRamp(); } },
        { "a modulated slot", [] (ParameterTestRig& r)
          { r.parameter (inputGain).setValue (1.3f); r.node->getParameterHandler().setSlotModulated (inputGain, true); } },
        { "modulation off", [] (ParameterTestRig& r)
          { r.node->getParameterHandler().clearAllModulatedFlags(); } },
    };

    // One rig reads all slots in one call and the other reads slot by slot, so any change the
    // all-slot read fails to notice shows up as a difference.
    ParameterTestRig skipping, reading;
    constexpr int slots = 11, blockSize = 16;

    // A 40-sample ramp at 16 samples a block ends within the third block (48 samples), so the
    // fourth block reads slots at rest.
    for (auto* rig : { &skipping, &reading })
        for (int slot = 0; slot < slots; ++slot)
            rig->parameter (slot).setRampLength (40);

    for (const auto& c : cases)
    {
        c.change (skipping);
        c.change (reading);

        // Enough blocks for the ramps to end, so that resting slots are skipped too.
        for (int block = 0; block < 4; ++block)
        {
            float skipped[slots], read[slots];
            skipping.node->getParameterHandler().readMappedSlotValues (skipped, blockSize);

            for (int slot = 0; slot < slots; ++slot)
                read[slot] = reading.node->getParameterHandler().getMappedSlotValue (slot, blockSize);

            // A mismatch is reported with its case, block and slot.
            for (int slot = 0; slot < slots; ++slot)
                EXPECT_EQ (slotValueBits (skipped[slot]), slotValueBits (read[slot])) << c.name << ", block " << block << ", slot " << slot;
        }
    }
}
