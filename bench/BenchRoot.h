#pragma once

// A folder root of its own for a benchmark that builds a processor, so that its settings, logs
// and files go there and nowhere else.
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace orvelbench
{
/** A new temporary folder as VARNOCK_ROOT while it lives; afterwards the variable is unset and
    the folder deleted. Declare it before whatever writes into it. */
struct ScopedBenchRoot
{
    explicit ScopedBenchRoot (const char* prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (juce::String (prefix) + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String::fromUTF8 (pattern.c_str()));

        setenv ("VARNOCK_ROOT", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedBenchRoot()
    {
        unsetenv ("VARNOCK_ROOT");
        folder.deleteRecursively();
    }

    juce::File folder;
};
} // namespace orvelbench
