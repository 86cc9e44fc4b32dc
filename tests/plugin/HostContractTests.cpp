// Host calls outside what the plug-in formats allow, as a careless or broken host makes them,
// through two small hosts of our own on each format's own interfaces (the VST3 SDK's headers,
// lilv) and the built bundles. Every row runs its host in a process of its own under a guard: a
// signal, more than 10 s or more than 1 GiB resident fails the row. A call the plug-in cannot
// honour is refused as its format says (kResultFalse, a null instance) with one log line, and
// the instance goes on without a crash. The hosts count the plug-in's allocations in each block
// (outside a sanitizer build, whose runtime owns malloc): long blocks allocate nothing.
#include "tests/support/HostRunner.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test_host_contract_tests
{
namespace
{
using Steps = std::vector<juce::String>;

constexpr int timeLimitMs = 10000;
constexpr juce::int64 residentLimitBytes = 1024LL * 1024 * 1024;

juce::int64 residentBytes (pid_t process)
{
    std::ifstream status ("/proc/" + std::to_string (process) + "/status");
    std::string word;

    while (status >> word)
    {
        if (word == "VmRSS:")
        {
            juce::int64 kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }

    return 0;
}

/** One run of a small host under the guard. */
struct GuardedRun
{
    orveltest::HostRun run;
    juce::int64 peakResident = 0;
    bool tooLarge = false;

    /** Why the run fails the row, or empty when the host ended by itself within its limits. */
    juce::String fault() const
    {
        if (tooLarge)
            return "more than 1 GiB resident";

        if (run.output.contains ("(timed out)"))
            return "no end within 10 s";

        if (run.exitCode != 0)
            return "the host ended with exit code " + juce::String (run.exitCode) + " (-1: a signal)";

        return {};
    }

    /** The host's answers, "<step>: <answer>" each. */
    juce::StringArray answers() const
    {
        juce::StringArray lines;
        lines.addLines (run.output);
        lines.removeEmptyStrings();
        return lines;
    }
};

GuardedRun runGuarded (const char* host, const juce::StringArray& arguments)
{
    GuardedRun guarded;
    guarded.run = orveltest::runHost (host, arguments, timeLimitMs, [&guarded] (pid_t child)
                                      {
        const auto resident = residentBytes (child);
        guarded.peakResident = juce::jmax (guarded.peakResident, resident);

        if (resident > residentLimitBytes && ! guarded.tooLarge)
        {
            guarded.tooLarge = true;
            kill (child, SIGKILL);
        } });
    return guarded;
}

/** Whether every fragment is found, in this order, each in a later answer than the one before
    ('*' in a fragment stands for any text). */
bool answersInOrder (const juce::StringArray& answers, const Steps& fragments)
{
    int next = 0;

    for (const auto& fragment : fragments)
    {
        while (next < answers.size() && ! answers[next].matchesWildcard ("*" + fragment + "*", false))
            ++next;

        if (next++ >= answers.size())
            return false;
    }

    return true;
}

/** The hash of all output so far in the last answer to a block. */
juce::String lastOutputHash (const juce::StringArray& answers)
{
    for (int i = answers.size(); --i >= 0;)
        if (answers[i].startsWith ("process: ") || answers[i].startsWith ("run: "))
            return answers[i].fromFirstOccurrenceOf (" hash ", false, false).upToFirstOccurrenceOf (" ", false, false);

    return {};
}

/** The log lines that hold the fragment. */
juce::StringArray logLinesWith (const juce::String& fragment)
{
    juce::StringArray lines;

    for (const auto& line : orveltest::readLogLines())
        if (line.text.contains (fragment))
            lines.add (line.raw);

    return lines;
}

juce::String withFolder (const juce::String& step, const juce::File& folder)
{
    return step.replace ("{dir}", folder.getFullPathName());
}

//==============================================================================
/** One host call, or a short run of them, outside what the format allows. */
struct ContractCase
{
    const char* name;
    Steps steps;
    Steps answers;                  // fragments of the host's answers, in this order
    const char* logged = nullptr;   // a fragment of the one log line the refusal or bound writes
    Steps sameOutputAs {};          // the steps of a run within the contract that must give the same samples
    bool throwsFromTheAllocator = false;

    friend void PrintTo (const ContractCase& c, std::ostream* os) { *os << c.name; }
};

std::string testNameOf (const ::testing::TestParamInfo<ContractCase>& info)
{
    return juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
}

class HostContract : public ::testing::TestWithParam<ContractCase>
{
protected:
    void runCase (const char* host, const juce::StringArray& prefix)
    {
        const auto& c = GetParam();

       #if ORVEL_SANITIZED_BUILD
        // A sanitizer's allocator ends the process where glibc's returns nothing and JUCE throws.
        if (c.throwsFromTheAllocator)
            GTEST_SKIP() << "the allocator of a sanitizer build does not fail by throwing";
       #endif

        const orveltest::ScopedVarnockRoot root;
        auto arguments = prefix;

        for (const auto& step : c.steps)
            arguments.add (withFolder (step, root.getFolder()));

        const auto guarded = runGuarded (host, arguments);
        const auto answers = guarded.answers();
        const auto shown = arguments.joinIntoString (" ") + "\n" + guarded.run.output.getLastCharacters (3000);

        ASSERT_EQ (guarded.fault(), juce::String()) << shown;
        EXPECT_TRUE (answersInOrder (answers, c.answers)) << "expected, in order: " << juce::StringArray (c.answers.data(), (int) c.answers.size()).joinIntoString (" / ")
                                                          << "\n" << shown;

        if (c.logged != nullptr)
        {
            const auto lines = logLinesWith (c.logged);
            EXPECT_EQ (lines.size(), 1) << "log lines holding \"" << c.logged << "\":\n" << lines.joinIntoString ("\n");
        }

        if (! c.sameOutputAs.empty())
        {
            auto twinArguments = prefix;

            for (const auto& step : c.sameOutputAs)
                twinArguments.add (step);

            const auto twin = runGuarded (host, twinArguments);
            ASSERT_EQ (twin.fault(), juce::String()) << twin.run.output;
            EXPECT_EQ (lastOutputHash (answers), lastOutputHash (twin.answers())) << shown << "\n" << twin.run.output;
            EXPECT_FALSE (lastOutputHash (answers).isEmpty());
        }
    }
};

//==============================================================================
// VST3: setupProcessing, setActive, process and getState as a host may get them wrong.

using VST3Contract = HostContract;

TEST_P (VST3Contract, NoCrashAndARefusalAsTheFormatSays)
{
    runCase (ORVEL_VST3_CONTRACT_HOST, { ORVEL_VST3_BUNDLE });
}

const Steps vst3Prepared { "setup", "48000", "256", "active", "1", "processing", "1" };

/** Steps, then more steps. */
Steps followedBy (const Steps& first, const Steps& then)
{
    auto steps = first;
    steps.insert (steps.end(), then.begin(), then.end());
    return steps;
}

INSTANTIATE_TEST_SUITE_P (Calls, VST3Contract, ::testing::Values (
    ContractCase { "a block longer than announced", followedBy (vst3Prepared, { "process", "1000" }),
                   { "process: ok finite*allocations 0" }, nullptr,
                   followedBy (vst3Prepared, { "process", "256", "process", "256", "process", "256", "process", "232" }) },
    ContractCase { "a block 44 samples too long", followedBy (vst3Prepared, { "process", "300", "process", "256" }),
                   { "process: ok finite*allocations 0", "process: ok finite*allocations 0" }, nullptr,
                   followedBy (vst3Prepared, { "process", "256", "process", "44", "process", "256" }) },
    ContractCase { "blocks of 100000 after 256 announced", followedBy (vst3Prepared, { "process", "100000", "process", "100000" }),
                   { "process: ok finite*allocations 0", "process: ok finite*allocations 0" } },
    ContractCase { "a long block into a mono input", { "arrange", "1", "2", "setup", "48000", "256", "active", "1", "process", "1000" },
                   { "arrange: ok", "process: ok finite*allocations 0" }, nullptr,
                   { "arrange", "1", "2", "setup", "48000", "256", "active", "1", "process", "512", "process", "488" } },
    ContractCase { "a long block on buses the plug-in refused", { "arrange", "6", "6", "setup", "48000", "256", "active", "1", "process", "1000" },
                   { "arrange: false", "process: " } },
    ContractCase { "a block of -5 samples", followedBy (vst3Prepared, { "process", "-5", "process", "256" }),
                   { "process: false", "process: ok finite" } },
    ContractCase { "a transport that rolls through a long block", followedBy (vst3Prepared, { "playing", "1", "process", "1000" }),
                   { "process: ok finite*allocations 0" }, nullptr,
                   followedBy (vst3Prepared, { "playing", "1", "process", "256", "process", "256", "process", "256", "process", "232" }) },
    ContractCase { "a largest block of 0", { "setup", "48000", "0", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a largest block of 0 samples holds no audio" },
    ContractCase { "a largest block of -1", { "setup", "48000", "-1", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a largest block of -1 samples holds no audio" },
    ContractCase { "a largest block of INT_MIN", { "setup", "48000", "-2147483648", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "holds no audio" },
    ContractCase { "a largest block of INT_MAX", { "setup", "48000", "2147483647", "active", "1", "process", "70000" },
                   { "setup: ok", "active: ok", "process: ok finite" }, "prepares for 65536" },
    ContractCase { "a rate of NaN", { "setup", "nan", "256", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a sample rate of" },
    ContractCase { "a rate of +inf", { "setup", "inf", "256", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a sample rate of" },
    ContractCase { "a rate of -48000", { "setup", "-48000", "256", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a sample rate of -48000" },
    ContractCase { "a rate of 0", { "setup", "0", "256", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a sample rate of 0" },
    ContractCase { "a rate of 1e9", { "setup", "1e9", "256", "active", "1", "process", "256" },
                   { "setup: false", "process: " }, "a sample rate of 1e+09" },
    ContractCase { "the slowest real setup", { "setup", "8000", "1", "active", "1", "process", "1", "process", "64" },
                   { "setup: ok", "process: ok finite", "process: ok finite" } },
    ContractCase { "the fastest real setup", { "setup", "3072000", "65536", "active", "1", "process", "65536", "process", "65536" },
                   { "setup: ok", "process: ok finite", "process: ok finite" } },
    ContractCase { "a process before any setup", { "process", "256", "setup", "48000", "256", "active", "1", "process", "256" },
                   { "process: ", "setup: ok", "process: ok finite" } },
    ContractCase { "a setup whose preparation throws",
                   { "setup", "3072000", "65536", "memory-limit", "1", "active", "1", "process", "256",
                     "memory-limit", "0", "active", "0", "active", "1", "process", "256" },
                   { "setup: ok", "active: false", "process: false finite peak 0 ", "active: ok", "process: ok finite" },
                   "IComponent::setActive was refused: it ended in std::bad_alloc", {}, true },
    ContractCase { "a state stream that takes every byte", followedBy (vst3Prepared, { "getstate", "whole" }),
                   { "getstate: ok" } },
    ContractCase { "a state stream that takes nothing", followedBy (vst3Prepared, { "getstate", "none" }),
                   { "getstate: false 0 bytes" }, "the host's stream took 0 of" },
    ContractCase { "a state stream that stops at half", followedBy (vst3Prepared, { "getstate", "half" }),
                   { "getstate: false" }, "the host's stream took" },
    ContractCase { "a state stream that takes 100 bytes a call",
                   followedBy (vst3Prepared, { "getstate", "pieces", "{dir}/pieces.state", "setstate", "{dir}/pieces.state" }),
                   { "getstate: ok", "setstate: ok" } }),
    testNameOf);

//==============================================================================
// LV2: instantiate with the host's options, run and the state interface as a host may get them
// wrong.

using LV2Contract = HostContract;

TEST_P (LV2Contract, NoCrashAndARefusalAsTheFormatSays)
{
    runCase (ORVEL_LV2_CONTRACT_HOST, { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI });
}

const Steps lv2Made { "instantiate", "48000", "256", "int" };

INSTANTIATE_TEST_SUITE_P (Calls, LV2Contract, ::testing::Values (
    ContractCase { "a block longer than announced", followedBy (lv2Made, { "run", "1000" }),
                   { "run: finite*allocations 0" }, nullptr,
                   followedBy (lv2Made, { "run", "256", "run", "256", "run", "256", "run", "232" }) },
    ContractCase { "blocks of 100000 after 256 announced", followedBy (lv2Made, { "run", "100000", "run", "100000" }),
                   { "run: finite*allocations 0", "run: finite*allocations 0" } },
    ContractCase { "a block of 0 samples", followedBy (lv2Made, { "run", "0", "run", "256" }), { "run: finite", "run: finite" } },
    ContractCase { "a largest block of 0", { "instantiate", "48000", "0", "int" },
                   { "instantiate: refused" }, "a largest block of 0 samples holds no audio" },
    ContractCase { "a largest block of -1", { "instantiate", "48000", "-1", "int" },
                   { "instantiate: refused" }, "a largest block of -1 samples holds no audio" },
    ContractCase { "a largest block of INT_MIN", { "instantiate", "48000", "-2147483648", "int" },
                   { "instantiate: refused" }, "holds no audio" },
    ContractCase { "a largest block of 2^31 as a Long", { "instantiate", "48000", "2147483648", "long", "run", "70000" },
                   { "instantiate: ok", "run: finite" }, "prepares for 65536" },
    ContractCase { "a largest block of 2^30", { "instantiate", "48000", "1073741824", "int", "run", "256" },
                   { "instantiate: ok", "run: finite" }, "prepares for 65536" },
    ContractCase { "no largest block", { "instantiate", "48000", "256", "none" },
                   { "instantiate: refused" }, "names no largest block" },
    ContractCase { "a rate of NaN", { "instantiate", "nan", "256", "int" }, { "instantiate: refused" }, "a sample rate of" },
    ContractCase { "a rate of +inf", { "instantiate", "inf", "256", "int" }, { "instantiate: refused" }, "a sample rate of" },
    ContractCase { "a rate of -48000", { "instantiate", "-48000", "256", "int" }, { "instantiate: refused" }, "a sample rate of -48000" },
    ContractCase { "a rate of 0", { "instantiate", "0", "256", "int" }, { "instantiate: refused" }, "a sample rate of 0" },
    ContractCase { "a rate of 1e9", { "instantiate", "1e9", "256", "int" }, { "instantiate: refused" }, "a sample rate of 1e+09" },
    ContractCase { "the slowest real setup", { "instantiate", "8000", "1", "int", "run", "1", "run", "64" },
                   { "instantiate: ok", "run: finite", "run: finite" } },
    ContractCase { "the fastest real setup", { "instantiate", "3072000", "65536", "int", "run", "65536", "run", "65536" },
                   { "instantiate: ok", "run: finite", "run: finite" } },
    ContractCase { "an instantiation that throws",
                   { "instantiate", "48000", "256", "int", "memory-limit", "1", "instantiate", "3072000", "65536", "int",
                     "memory-limit", "0", "instantiate", "48000", "256", "int", "run", "256" },
                   { "instantiate: ok", "instantiate: refused", "instantiate: ok", "run: finite" },
                   "LV2 instantiate was refused: it ended in std::bad_alloc", {}, true },
    ContractCase { "a state store that fails", followedBy (lv2Made, { "state", "{dir}/state.txt", "fail" }),
                   { "state: failed" } }),
    testNameOf);

//==============================================================================
// One rule for a parameter's value from outside, whatever path it takes: a value that is not
// finite changes nothing, any other is clamped to 0..1. Each row sets Dry Wet to 0.4 and then
// to the value through one path, and reads back the value the instance saves in its state.

const juce::String dryWet = "ZELOrvelFilterNode_Main_DryWet";

struct ParameterValueCase
{
    const char* name;
    const char* value;
    double expected;   // after 0.4; NaN: unchanged
};

const ParameterValueCase parameterValues[] = {
    { "NaN", "nan", 0.4 }, { "PlusInfinity", "inf", 0.4 }, { "MinusInfinity", "-inf", 0.4 },
    { "MinusOne", "-1", 0.0 }, { "Two", "2", 1.0 }, { "TenToThe30", "1e30", 1.0 },
};

/** One way a value reaches the parameter. */
struct ParameterPath
{
    const char* name;
    /** The host's steps that set value (a text) and save the state into {dir}/out.state. */
    std::function<Steps (const juce::String& value, const juce::File& folder)> steps;
    /** Whether a value on this path reaches the parameter at all. */
    bool reachesTheParameter = true;
};

/** Decodes a saved state of either format and reads Dry Wet's normalised value in it. */
std::optional<double> savedDryWet (const juce::File& file, bool asText)
{
    juce::MemoryBlock bytes;

    if (asText)
        bytes.fromBase64Encoding (file.loadFileAsString());
    else
        file.loadFileAsData (bytes);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    std::function<const juce::XmlElement*(const juce::XmlElement&)> find = [&] (const juce::XmlElement& e) -> const juce::XmlElement*
    {
        if (e.getTagName() == dryWet)
            return &e;

        for (auto* child : e.getChildIterator())
            if (auto* found = find (*child))
                return found;

        return nullptr;
    };

    const auto* entry = xml != nullptr ? find (*xml) : nullptr;
    return entry != nullptr ? std::optional<double> (entry->getDoubleAttribute ("unmapped_value", -1.0)) : std::nullopt;
}

/** A state file of the format whose Dry Wet is the given text, from a state the format saved. */
juce::File stateWithDryWet (const juce::File& saved, bool asText, const juce::String& value, const juce::File& into)
{
    juce::MemoryBlock bytes;

    if (asText)
        bytes.fromBase64Encoding (saved.loadFileAsString());
    else
        saved.loadFileAsData (bytes);

    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());

    for (auto* section : xml->getChildIterator())
        for (auto* part : section->getChildIterator())
            if (auto* entry = part->getChildByName (dryWet))
                entry->setAttribute ("mapped_value", value);

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    if (asText)
        into.replaceWithText (chunk.toBase64Encoding());
    else
        into.replaceWithData (chunk.getData(), chunk.getSize());

    return into;
}

const std::vector<ParameterPath>& parameterPaths()
{
    static const Steps vst3Start { "setup", "48000", "256", "active", "1", "processing", "1" };
    static const Steps lv2Start { "instantiate", "48000", "256", "int" };

    static const std::vector<ParameterPath> all {
        { "VST3Automation", [] (const juce::String& v, const juce::File&)
          { return followedBy (vst3Start, { "automate", "Dry Wet", "0.4", "process", "256", "automate", "Dry Wet", v, "process", "256",
                                           "getstate", "whole", "{dir}/out.state" }); } },
        { "VST3Controller", [] (const juce::String& v, const juce::File&)
          { return followedBy (vst3Start, { "control", "Dry Wet", "0.4", "control", "Dry Wet", v, "process", "256",
                                           "getstate", "whole", "{dir}/out.state" }); } },
        { "VST3Restore", [] (const juce::String& v, const juce::File& folder)
          {
              const auto saved = folder.getChildFile ("saved.state");
              runGuarded (ORVEL_VST3_CONTRACT_HOST, { ORVEL_VST3_BUNDLE, "getstate", "whole", saved.getFullPathName() });
              const auto first = stateWithDryWet (saved, false, "0.4", folder.getChildFile ("first.state"));
              const auto then = stateWithDryWet (saved, false, v, folder.getChildFile ("then.state"));
              return followedBy (vst3Start, { "setstate", first.getFullPathName(), "setstate", then.getFullPathName(), "process", "256",
                                             "getstate", "whole", "{dir}/out.state" });
          } },
        { "LV2Port", [] (const juce::String& v, const juce::File&)
          {
              // The port holds Dry Wet in the editor's unit, percent: the same values a hundred times over.
              const auto inPercent = [] (const juce::String& normalised)
              { return std::isfinite (normalised.getDoubleValue()) ? juce::String (normalised.getDoubleValue() * 100.0) : normalised; };
              return followedBy (lv2Start, { "port", dryWet, "40", "run", "256", "port", dryWet, inPercent (v), "run", "256",
                                            "state", "{dir}/out.state" });
          } },
        { "LV2PatchMessage", [] (const juce::String& v, const juce::File&)
          {
              const auto propertyUri = juce::String (ORVEL_LV2_URI) + ":" + dryWet;
              return followedBy (lv2Start, { "patch", propertyUri, "0.4", "run", "256", "patch", propertyUri, v, "run", "256",
                                          "state", "{dir}/out.state" });
          },
          false },
        { "LV2Restore", [] (const juce::String& v, const juce::File& folder)
          {
              const auto saved = folder.getChildFile ("saved.state");
              runGuarded (ORVEL_LV2_CONTRACT_HOST, { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI, "instantiate", "48000", "256", "int",
                                                     "state", saved.getFullPathName() });
              const auto first = stateWithDryWet (saved, true, "0.4", folder.getChildFile ("first.state"));
              const auto then = stateWithDryWet (saved, true, v, folder.getChildFile ("then.state"));
              return followedBy (lv2Start, { "restore", first.getFullPathName(), "restore", then.getFullPathName(), "run", "256",
                                            "state", "{dir}/out.state" });
          } },
    };

    return all;
}

using ParameterValuesFromOutside = ::testing::TestWithParam<std::tuple<int, ParameterValueCase>>;

TEST_P (ParameterValuesFromOutside, AreClampedOrChangeNothing)
{
    const auto& path = parameterPaths()[(size_t) std::get<0> (GetParam())];
    const auto& value = std::get<1> (GetParam());
    const bool isVST3 = juce::String (path.name).startsWith ("VST3");

    const orveltest::ScopedVarnockRoot root;
    const auto folder = root.getFolder();
    juce::StringArray arguments;

    if (isVST3)
        arguments.add (ORVEL_VST3_BUNDLE);
    else
        arguments.addArray (juce::StringArray { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI });

    for (const auto& step : path.steps (value.value, folder))
        arguments.add (withFolder (step, folder));

    const auto guarded = runGuarded (isVST3 ? ORVEL_VST3_CONTRACT_HOST : ORVEL_LV2_CONTRACT_HOST, arguments);
    const auto shown = arguments.joinIntoString (" ") + "\n" + guarded.run.output.getLastCharacters (3000);
    ASSERT_EQ (guarded.fault(), juce::String()) << shown;

    // The default of Dry Wet is 1: a path that does not reach the parameter leaves it there.
    const auto expected = path.reachesTheParameter ? value.expected : 1.0;
    const auto saved = savedDryWet (folder.getChildFile ("out.state"), ! isVST3);
    ASSERT_TRUE (saved.has_value()) << shown;
    EXPECT_NEAR (*saved, expected, 1.0e-6) << shown;

    // What the host reads back: the values reported with each block, and the VST3 controller's
    // own copy, which a host shows.
    juce::String lastControl;

    for (const auto& answer : guarded.answers())
    {
        if (answer.startsWith ("process: "))
        {
            EXPECT_TRUE (answer.contains ("nonfinite-reports 0")) << answer;
        }

        if (answer.startsWith ("control: "))
            lastControl = answer;
    }

    if (lastControl.isNotEmpty())
    {
        EXPECT_NEAR (lastControl.fromLastOccurrenceOf (" ", false, false).getDoubleValue(), expected, 1.0e-6) << shown;
    }
}

std::string parameterCaseName (const ::testing::TestParamInfo<std::tuple<int, ParameterValueCase>>& info)
{
    return std::string (parameterPaths()[(size_t) std::get<0> (info.param)].name) + "_" + std::get<1> (info.param).name;
}

INSTANTIATE_TEST_SUITE_P (PathsAndValues, ParameterValuesFromOutside,
                          ::testing::Combine (::testing::Range (0, (int) parameterPaths().size()), ::testing::ValuesIn (parameterValues)), parameterCaseName);
} // namespace
} // namespace test_host_contract_tests
