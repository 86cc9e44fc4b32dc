// The smallest size an editor's window may take, kept in its size hints through JUCE's resizes:
// hosts that embed the window (jalv's socket) read it from there.
#include <gtest/gtest.h>

#include "windowing/ZELWindowMinimumSize.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

namespace test_zel_window_minimum_size_tests
{
TEST (WindowMinimumSize, StaysInTheWindowsHintsThroughEveryResize)
{
    ORVEL_REQUIRE_DISPLAY();

    const juce::Point<int> minimum { 373, 216 };
    juce::Component editor;
    editor.setSize (746, 431);
    ZELWindowMinimumSize watch (editor, minimum);
    editor.addToDesktop (0);
    watch.windowChanged();

    const auto window = [&]
    { return (unsigned long) editor.getPeer()->getNativeHandle(); };
    EXPECT_EQ (ZELWindowMinimumSize::readMinimum (window()), minimum);

    // JUCE writes the window's size over the hints at every resize. A host reads them on a
    // connection of its own as soon as it lays its window out, which may come before JUCE next
    // talks to the server: the minimum must be there already.
    for (const auto& size : { juce::Point<int> (1492, 862), juce::Point<int> (500, 289) })
    {
        editor.setSize (size.x, size.y);
        const auto seenByHost = orveltest::readMinimumSizeAsAnotherClient (window());
        EXPECT_EQ (juce::Point<int> (seenByHost.width, seenByHost.height), minimum) << size.toString();
        EXPECT_EQ (ZELWindowMinimumSize::readMinimum (window()), minimum) << size.toString();
    }

    // Another window that holds no hints of that kind.
    juce::Component other;
    other.setSize (100, 100);
    other.addToDesktop (0);
    EXPECT_FALSE (ZELWindowMinimumSize::readMinimum ((unsigned long) other.getPeer()->getNativeHandle()).has_value());

    editor.removeFromDesktop();
    other.removeFromDesktop();
}
} // namespace test_zel_window_minimum_size_tests
