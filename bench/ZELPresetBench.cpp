// Cost of reading presets: the check every preset text goes through before JUCE parses it, the
// guarded parse against JUCE's parse alone, and the tag scan every instance runs while it is
// built, over a preset library of the argument's number of files (ten packs); then the worst
// the limits allow: the largest files the tag scan reads and those it refuses, a file at every
// limit of the guarded reader read as a tree, and a favourites file at its limits.

#include "presets/ZELDiskPresetFavorites.h"
#include "presets/ZELDiskPresetTags.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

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
        benchmark::DoNotOptimize (ZELGuardedReader::isSafeToParse (text, reason));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}

void PresetXmlGuardedParse (benchmark::State& state)
{
    const auto text = typicalPreset (1);
    juce::String reason;

    for (auto _ : state)
        benchmark::DoNotOptimize (ZELGuardedReader::parseText (text, reason));
}

void PresetXmlJuceParse (benchmark::State& state)
{
    const auto text = typicalPreset (1);

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::XmlDocument::parse (text));
}

using Limits = ZELGuardedReader::Limits;

/** A preset at every limit of the guarded reader at once, unlike every other file: just under
    the size limit, the nesting depth, the node limit and the attribute limit, every attribute
    name distinct and long with a long common prefix (the string pool compares names), the Meta
    element holding half of them. wide puts the other half on one element too (JUCE's tree
    conversion looks each name up among those before it), otherwise one on each element. */
juce::String presetAtTheLimits (int index, bool wide)
{
    const int attributes = Limits::maxAttributes;
    const int elements = Limits::maxNodes - Limits::maxNestingDepth - 2;
    const auto budget = (size_t) Limits::maxXmlFileSize - 200000;
    const int nameLength = (int) (budget / (size_t) attributes) - 16;
    const auto prefix = juce::String::repeatedString ("n", nameLength - 16) + juce::String (index) + "_";

    juce::String text;
    text.preallocateBytes (budget + 200000);
    text << "<OrvelFilter>\n<Meta VERSION=\"1.4.0\" TAGS=\"bass;lead\"";

    auto name = [&prefix] (int i) { return prefix + juce::String::toHexString (i).paddedLeft ('0', 8); };
    int written = 0;

    for (; written < attributes / 2; ++written)
        text << " " << name (written) << "=\"1\"";

    text << "/>\n";

    if (wide)
    {
        text << "<Wide";

        for (; written < attributes - 2; ++written)
            text << " " << name (written) << "=\"1\"";

        text << "/>\n";
    }

    for (int e = 0; e < elements - 2; ++e)
    {
        text << "<E";

        if (written < attributes - 2)
            text << " " << name (written++) << "=\"1\"";

        text << "/>";
    }

    for (int d = 0; d < Limits::maxNestingDepth - 2; ++d)
        text << "<D>";

    for (int d = 0; d < Limits::maxNestingDepth - 2; ++d)
        text << "</D>";

    return text + "\n</OrvelFilter>\n";
}

/** A preset library in a temporary folder root, for the time of one benchmark. */
class ScopedLibrary
{
public:
    explicit ScopedLibrary (int files, std::function<juce::String (int)> text = typicalPreset)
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
            pack.getChildFile ("Preset " + juce::String (i) + ".xml").replaceWithText (text (i));
        }
    }

    juce::File getFirstPreset() const
    {
        return ZELFolderManager::getPresetsFolder().getChildFile ("Pack 0/Preset 0.xml");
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

/** A preset of size bytes whose TAGS is "a;" over and over: the kind of file that made every
    instance hold two million tags (at the reader's limit), cut to the kept tags at the scan's. */
juce::String presetFullOfTags (juce::int64 size)
{
    const juce::String before ("<OrvelFilter><Meta VERSION=\"1.4.0\" TAGS=\""), after ("\"/><App_State/></OrvelFilter>");
    const auto room = (int) size - before.length() - after.length();
    return before + juce::String::repeatedString ("a;", room / 2) + after;
}

/** A preset of at most size bytes whose Meta holds as many distinct attributes of 40-character
    names as fit: every name goes through JUCE's string pool, the costliest bytes a file can hold
    at the scan's limit. */
juce::String presetFullOfAttributes (int index, juce::int64 size)
{
    juce::String text ("<OrvelFilter><Meta TAGS=\"bass;lead\"");
    const auto prefix = juce::String::repeatedString ("n", 28) + juce::String (index).paddedLeft ('0', 4);

    for (int i = 0; text.length() + 100 < size && i < Limits::maxAttributes - 1; ++i)
        text << " " << prefix << juce::String::toHexString (i).paddedLeft ('0', 8) << "=\"1\"";

    return text + "/><App_State/></OrvelFilter>";
}

/** The tag scan over the argument's number of the largest files it reads (range 1): 0 full of
    tags and 1 full of attribute names, each at the scan's size limit, so read; 2 the issue's
    4 MiB file of tags and 3 a file at every limit of the guarded reader, both refused by their
    size before they are read. */
void PresetTagScanOfLargeFiles (benchmark::State& state)
{
    const int kind = (int) state.range (1);
    const auto scanLimit = Limits::maxTaggedPresetFileSize;
    const ScopedLibrary library ((int) state.range (0), [kind, scanLimit] (int i)
                                 {
                                     switch (kind)
                                     {
                                         case 0: return presetFullOfTags (scanLimit);
                                         case 1: return presetFullOfAttributes (i, scanLimit);
                                         case 2: return presetFullOfTags (Limits::maxXmlFileSize);
                                         default: return presetAtTheLimits (i, false);
                                     }
                                 });
    ZELDiskPresetTags tags (nullptr);

    juce::String problem, cut;
    ZELDiskPresetTags::readTagsFromFile (library.getFirstPreset(), problem, cut);

    if ((kind < 2) != problem.isEmpty())
        state.SkipWithError (("not as meant: " + (problem.isEmpty() ? juce::String ("read") : problem)).toRawUTF8());

    for (auto _ : state)
        tags.loadFromDisk();

    state.counters["files"] = (double) tags.getTags().size();
    state.counters["kB"] = (double) library.getFirstPreset().getSize() / 1.0e3;
}

/** Reading a file at every limit as a tree (a sub-preset load, global.settings). */
void PresetReadTreeAtTheLimits (benchmark::State& state)
{
    const bool wide = state.range (0) != 0;
    const ScopedLibrary library (1, [wide] (int i) { return presetAtTheLimits (i, wide); });
    juce::String reason;

    for (auto _ : state)
        if (! ZELGuardedReader::readTree (library.getFirstPreset(), reason).isValid())
            state.SkipWithError (("refused: " + reason).toRawUTF8());
}

/** The favourites file at its limits: the size limit filled with entries of the longest length
    read, each made of "./" steps (the steps juce::File removes one by one). */
void FavoritesAtTheLimits (benchmark::State& state)
{
    const ScopedLibrary library (0);
    const auto entry = "/" + juce::String::repeatedString ("./", Limits::maxFavoriteLength / 2 - 1) + "a";
    const int count = (int) (Limits::maxFavoritesFileSize / (entry.length() + 1));
    ZELDiskPresetFavorites::getFavoritesFile().replaceWithText (juce::String::repeatedString (entry + ";", count).dropLastCharacters (1));

    ZELDiskPresetFavorites favorites (nullptr);

    for (auto _ : state)
        favorites.loadFromDisk();

    state.counters["entries"] = (double) favorites.getFavorites().size();
}
} // namespace

BENCHMARK (PresetXmlCheck);
BENCHMARK (PresetXmlGuardedParse);
BENCHMARK (PresetXmlJuceParse);
BENCHMARK (PresetTagScan)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (PresetTagScanOfLargeFiles)->Args ({ 300, 0 })->Args ({ 300, 1 })->Args ({ 30, 2 })->Args ({ 30, 3 })
    ->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (PresetReadTreeAtTheLimits)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (FavoritesAtTheLimits)->Unit (benchmark::kMillisecond);
