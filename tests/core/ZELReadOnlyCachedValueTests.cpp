/*
 * Checks ZELReadOnlyCachedValue over a ZELAtomicWrapper. Before referTo binds it, a value reads
 * zero. Once bound, it follows one property of one ValueTree and converts int, float, bool and
 * string vars. When the property is removed it falls back to the default given to referTo, and it
 * ignores the same name on a child or on another tree. The last test writes from the test thread
 * while a second thread reads through get(), and every read must be one of the written values.
 */
#include "core/ZELReadOnlyCachedValue.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::Identifier mode ("FilterMode");

TEST (CachedNodeValues, UnboundValuesReadZero)
{
    ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> i;
    ZELReadOnlyCachedValue<ZELAtomicWrapper<float>> f;
    ZELReadOnlyCachedValue<ZELAtomicWrapper<bool>> b;

    EXPECT_EQ ((int) i.get(), 0);
    EXPECT_EQ ((float) f.get(), 0.0f);
    EXPECT_FALSE ((bool) b.get());
}

TEST (CachedNodeValues, FollowTheBoundPropertyAndConvertVars)
{
    juce::ValueTree tree ("Node");
    ZELReadOnlyCachedValue<ZELAtomicWrapper<float>> value;
    value.referTo (tree, mode, nullptr, 0.5f);
    EXPECT_EQ ((float) value.get(), 0.5f);

    tree.setProperty (mode, 2.5, nullptr);
    EXPECT_EQ ((float) value.get(), 2.5f);

    tree.setProperty (mode, "3", nullptr);
    EXPECT_EQ ((float) value.get(), 3.0f);

    // Removing the property makes get() return the default passed to referTo (0.5), not the last
    // value set (3.0).
    tree.removeProperty (mode, nullptr);
    EXPECT_EQ ((float) value.get(), 0.5f);
}

TEST (CachedNodeValues, IntAndBoolConversions)
{
    juce::ValueTree tree ("Node");
    tree.setProperty (mode, "17", nullptr);
    tree.setProperty ("On", "1", nullptr);

    ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> i;
    ZELReadOnlyCachedValue<ZELAtomicWrapper<bool>> b;
    // The default 18 differs from the stored "17", so the next check shows that the tree's value
    // wins over the default.
    i.referTo (tree, mode, nullptr, 18);
    b.referTo (tree, "On", nullptr, false);

    EXPECT_EQ ((int) i.get(), 17);
    EXPECT_TRUE ((bool) b.get());

    tree.setProperty ("On", false, nullptr);
    EXPECT_FALSE ((bool) b.get());
}

TEST (CachedNodeValues, IgnoreTheSameNameOnAChildOrAnotherTree)
{
    juce::ValueTree tree ("Node"), child ("Child"), other ("Node");
    tree.appendChild (child, nullptr);
    tree.setProperty (mode, 1, nullptr);

    ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> value;
    value.referTo (tree, mode, nullptr, 0);

    child.setProperty (mode, 9, nullptr);
    other.setProperty (mode, 8, nullptr);
    EXPECT_EQ ((int) value.get(), 1);
}

TEST (CachedNodeValues, AReaderThreadAlwaysSeesAWholeValue)
{
    juce::ValueTree tree ("Node");
    ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> value;
    value.referTo (tree, mode, nullptr, 0);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };

    std::thread reader ([&]
    {
        while (! done.load())
        {
            const int v = value.get();
            // Writes alternate between these two values, so any read other than them or the
            // initial 0 is a partly updated value.
            if (v != 0 && v != 0x55555555 && v != -0x55555556)   // the only values ever written
                ++torn;
        }
    });

    for (int i = 0; i < 20000; ++i)
        tree.setProperty (mode, (i % 2 == 0) ? 0x55555555 : -0x55555556, nullptr);

    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}
} // namespace
