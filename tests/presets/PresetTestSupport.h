#pragma once

#include "core/ZELLogger.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

namespace presettest
{
/** Writes text to file, creating its folders. */
inline juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text)) << file.getFullPathName();
    return file;
}

/** A preset file's text with the given Meta attributes ("" for a Meta without attributes,
    a null pointer for no Meta at all). */
inline juce::String presetText (const char* metaAttributes)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelFilter>\n");

    if (metaAttributes != nullptr)
        text << "  <Meta " << metaAttributes << "/>\n";

    return text + "  <App_State/>\n</OrvelFilter>\n";
}

/** A fresh folder root, a bus and a logger whose lines the test can read back. */
class PresetFixture : public ::testing::Test
{
protected:
    PresetFixture()
    {
        logger = std::make_unique<ZELLogger> (&processor);
        processor.logger = logger.get();
    }

    ~PresetFixture() override
    {
        processor.logger = nullptr;
    }

    orveltest::ScopedVarnockRoot root;
    orveltest::TestProcessorWithBus processor;
    std::unique_ptr<ZELLogger> logger;
};
} // namespace presettest
