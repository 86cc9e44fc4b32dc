// The X display is opened by the editor's creation (the one place allowed to), and the
// connection is then there for the editor's windows. Runs under the test display (xvfb-run).
#include "windowing/ZELDisplayConnection.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
TEST (DisplayConnection, CreatingTheEditorOpensTheDisplay)
{
    OrvelFilterAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    EXPECT_TRUE (ZELDisplayConnection::isOpen());
    EXPECT_TRUE (ZELDisplayConnection::openForEditor());   // a second editor finds it open
}
} // namespace
