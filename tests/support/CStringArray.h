#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace orveltest
{
/** Strings together with the null-terminated array of pointers to them that spawn and exec
    calls take (argv, envp). Neither copied nor moved: the pointers point into it. */
class CStringArray
{
public:
    explicit CStringArray (std::vector<std::string> strings) : mStrings (std::move (strings))
    {
        for (auto& text : mStrings)
            mPointers.push_back (text.data());

        mPointers.push_back (nullptr);
    }

    explicit CStringArray (const juce::StringArray& strings) : CStringArray (toStd (strings)) {}

    char* const* data() noexcept { return mPointers.data(); }
    const char* operator[] (size_t index) const noexcept { return mPointers[index]; }

private:
    static std::vector<std::string> toStd (const juce::StringArray& strings)
    {
        std::vector<std::string> result;

        for (const auto& text : strings)
            result.push_back (text.toStdString());

        return result;
    }

    std::vector<std::string> mStrings;
    std::vector<char*> mPointers;

    JUCE_DECLARE_NON_COPYABLE (CStringArray)
};
} // namespace orveltest
