// Cost of reading presets: the check every preset text goes through before JUCE parses it, the
// guarded parse against JUCE's parse alone, and the tag scan every instance runs while it is
// built, over a preset library of the argument's number of files (ten packs).

#include "presets/ZELDiskPresetTags.h"
#include "presets/base/ZELFolderManager.h"
#include "presets/ZELPresetXmlReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
/** A preset as the state save writes it: Meta, eleven parameters, the filter node's properties,
    the connections and the settings (about 2.5 kB). */
juce::String typicalPreset (int index)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<OrvelFilter>\n");
    text << "  <Meta UUID=\"" << juce::Uuid().toString() << "\" PRODUCT_ID=\"orvel-filter\" VERSION=\"1.4.0\""
         << " TAGS=\"bass;lead;Favorites;pad " << index << "\"/>\n  <App_State>\n    <Parameters>\n";

    for (const auto* id : { "InputGain", "OutputGain", "DryWet", "Cutoff", "NormResonance", "Spread", "Morph",
                            "AmpMod", "LowCrossoverFreq", "CutoffFollow", "MorphFollow" })
        text << "      <ZELOrvelFilterNode_Main_" << id << " unmapped_value=\"0.300000011920929\" mapped_value=\"158.8656616210938\"/>\n";

    text << "    </Parameters>\n    <Node_Properties>\n      <ZELOrvelFilterNode_Main SubPresetName=\"Warm &amp; Wide\" Bypassed=\"0\""
            " FilterMode=\"21\" FollowerAttack=\"10.0\" FollowerRelease=\"120.0\" LowBandBypass=\"0\" MonoLowBand=\"1\""
            " InputSendMode=\"0\" OutputLimiterMode=\"1\" CutoffCurrentMapping=\"0\" MorphCurrentMapping=\"0\"/>\n"
            "    </Node_Properties>\n    <Connections>\n";

    for (int channel = 0; channel < 2; ++channel)
        text << "      <Connection SourceNode=\"AudioInputNode\" SourceChannel=\"" << channel
             << "\" DestinationNode=\"ZELOrvelFilterNode_Main\" DestinationChannel=\"AudioIn" << channel << "\"/>\n"
             << "      <Connection SourceNode=\"ZELOrvelFilterNode_Main\" SourceChannel=\"AudioOut" << channel
             << "\" DestinationNode=\"AudioOutputNode\" DestinationChannel=\"" << channel << "\"/>\n";

    return text + "    </Connections>\n    <Processor_Group_States/>\n    <Processor_Group_Bank_States/>\n"
                  "    <Global_Properties OversamplingFactor=\"1\" InternalBlockSize=\"3\"/>\n  </App_State>\n</OrvelFilter>\n";
}

void PresetXmlCheck (benchmark::State& state)
{
    const auto text = typicalPreset (1);
    juce::String reason;

    for (auto _ : state)
        benchmark::DoNotOptimize (ZELPresetXmlReader::isSafeToParse (text, reason));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}

void PresetXmlGuardedParse (benchmark::State& state)
{
    const auto text = typicalPreset (1);
    juce::String reason;

    for (auto _ : state)
        benchmark::DoNotOptimize (ZELPresetXmlReader::parseText (text, reason));
}

void PresetXmlJuceParse (benchmark::State& state)
{
    const auto text = typicalPreset (1);

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::XmlDocument::parse (text));
}

/** A preset library in a temporary folder root, for the time of one benchmark. */
class ScopedLibrary
{
public:
    explicit ScopedLibrary (int files)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("orvel-bench-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            mRoot = juce::File (juce::String::fromUTF8 (pattern.c_str()));

        setenv ("VARNOCK_ROOT", mRoot.getFullPathName().toRawUTF8(), 1);

        for (int i = 0; i < files; ++i)
        {
            const auto pack = ZELFolderManager::getPresetsFolder().getChildFile ("Pack " + juce::String (i % 10));
            pack.createDirectory();
            pack.getChildFile ("Preset " + juce::String (i) + ".xml").replaceWithText (typicalPreset (i));
        }
    }

    ~ScopedLibrary()
    {
        unsetenv ("VARNOCK_ROOT");
        mRoot.deleteRecursively();
    }

private:
    juce::File mRoot;
};

void PresetTagScan (benchmark::State& state)
{
    const ScopedLibrary library ((int) state.range (0));
    ZELDiskPresetTags tags (nullptr);

    for (auto _ : state)
        tags.loadFromDisk();

    state.counters["files"] = (double) tags.getTags().size();
}
} // namespace

BENCHMARK (PresetXmlCheck);
BENCHMARK (PresetXmlGuardedParse);
BENCHMARK (PresetXmlJuceParse);
BENCHMARK (PresetTagScan)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond);
