// Writes the seed corpora of the fuzzers: the chunks a real instance saves in a range of states
// (filter families, settings, locks, preset records, rewired connections) and, when a second
// folder is given, the filter node's sub-preset file in each of these states, as the preset bar
// saves it.
// Usage: orvel_fuzz_make_seeds STATE_FOLDER [SUBPRESET_FOLDER]
#include "bench/fuzz/FuzzProcessorRig.h"

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELSessionInfoDefines.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "parameters/ZELParameter.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELSubPresetActions.h"
#include "core/ZELSessionInfo.h"

#include <iostream>

namespace
{
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

// Holds one live processor and the two output folders. Each setter changes that instance in place
// and never resets it, so every write saves all the changes made before it.
struct SeedWriter
{
    OrvelFilterAudioProcessor& processor;
    juce::File folder;
    juce::File subPresetFolder;
    // Taken from the processor when the writer is built. This works only because processor is
    // declared above this member, since members are initialised in declaration order.
    Node* node = processor.getFilterNode();

    // The value is given in the parameter's own units, such as 800 for the cutoff. normaliseValue
    // maps it to the 0..1 range before it is sent as a host change.
    void setMapped (int slot, float value)
    {
        auto* parameter = dynamic_cast<ZELParameter*> (processor.getParameters()[slot]);
        parameter->setValueNotifyingHost (parameter->normaliseValue (value));
    }

    // The mode change requests are applied right after the selection, before any write. The next
    // chunk is therefore taken after those requests have been applied.
    void setMode (int mode)
    {
        node->selectFilterMode (mode);
        node->applyModeChangeRequests();
    }

    // The null undo manager means these edits are not recorded as undoable actions.
    void setProperty (const juce::Identifier& property, const juce::var& value)
    {
        node->getPropertyTree().setProperty (property, value, nullptr);
    }

    void setSetting (const juce::Identifier& property, int value)
    {
        processor.getProcessorSettings()->mSettingsTree.setProperty (property, value, nullptr);
    }

    // Each seed replaces any older file with the same name, so running the tool again into the
    // same folder overwrites earlier seeds.
    void write (const juce::String& name)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        folder.getChildFile (name + ".chunk").replaceWithData (chunk.getData(), chunk.getSize());

        // A default-constructed juce::File stands for "no sub-preset folder". main passes one when
        // it is given a single argument.
        if (subPresetFolder == juce::File())
            return;

        // Builds the filter node's standard sub-preset with the argument 3, the same one
        // SubPresetFuzzer passes to the standard load function, so each XML seed has the shape
        // that fuzzer loads. The seed's name becomes the sub-preset's name.
        auto subPreset = processor.getPresetManagerInterface()->getSubPresetActions()->getStandardSubPreset (3, name);
        auto meta = subPreset.getChildWithName ("Meta");
        meta.setProperty ("PRODUCT_ID", "orvel-filter", nullptr);
        meta.setProperty ("VERSION", "1.4.0", nullptr);
        subPreset.createXml()->writeTo (subPresetFolder.getChildFile (name + ".xml"));
    }
};
} // namespace

int main (int argc, char** argv)
{
    // The tool takes one or two folder arguments. Any other count exits with code 2.
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: orvel_fuzz_make_seeds STATE_FOLDER [SUBPRESET_FOLDER]\n";
        return 2;
    }

    // prepareEnvironment returns a temporary root. That root is deleted only at the end, after the
    // processor has been destroyed.
    const auto temporaryRoot = orvelfuzz::prepareEnvironment();
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto folder = here.getChildFile (juce::String::fromUTF8 (argv[1]));
    // Relative arguments are resolved against the working directory.
    const auto subPresetFolder = argc == 3 ? here.getChildFile (juce::String::fromUTF8 (argv[2])) : juce::File();

    for (const auto& each : { folder, subPresetFolder })
    {
        if (each != juce::File() && ! each.createDirectory())
        {
            std::cerr << "cannot create " << each.getFullPathName() << "\n";
            return 1;
        }
    }

    auto processor = std::make_unique<OrvelFilterAudioProcessor>();
    SeedWriter seeds { *processor, folder, subPresetFolder };

    // Seeds build on each other: "default" is saved before any change. "locks", for example, still
    // holds the comb mode, the follower settings and an oversample factor of 2.
    seeds.write ("default");

    seeds.setMode (1);   // LP 12
    seeds.setMapped (Node::CutoffSlot, 800.0f);
    seeds.setMapped (Node::NormResonanceSlot, 0.7f);
    seeds.setMapped (Node::InputGainSlot, 6.0f);
    seeds.write ("lowpass");

    seeds.setMode (55);   // a phaser: bipolar resonance and morph
    seeds.setMapped (Node::MorphSlot, -0.5f);
    seeds.setMapped (Node::DryWetSlot, 0.4f);
    seeds.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    seeds.setProperty (Info::LowBandBypassPropertyIdentifier, false);
    seeds.setSetting (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1);
    seeds.setSetting (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 3);
    seeds.write ("phaser-oversampled");

    seeds.setMode (38);   // a comb
    seeds.setMapped (Node::CutoffFollowSlot, 0.5f);
    seeds.setMapped (Node::AmpModSlot, 0.3f);
    seeds.setProperty (Info::FollowAttackPropertyIdentifier, 0.02);
    seeds.setProperty (Info::FollowReleasePropertyIdentifier, 0.3);
    seeds.setProperty (Info::InputSendModePropertyIdentifier, true);
    seeds.setProperty (Info::MonoLowBandActivePropertyIdentifier, true);
    seeds.setSetting (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 2);
    seeds.setSetting (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 0);
    seeds.write ("comb-follower");

    auto& session = *processor->getSessionInfo();
    session.mSessionTree.setProperty (ZELSessionInfoDefines::GlobalBPMScalar, 2.0, nullptr);
    // One lock is written directly as a session tree property keyed by the parameter's name.
    // Another is set through setPropertyLocked, so the seed holds both forms.
    session.mSessionTree.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff", true, nullptr);
    session.setPropertyLocked (3, Info::FilterModePropertyIdentifier, true);
    seeds.write ("locks");

    auto* record = processor->getPresetManagerInterface()->getCurrentPresetInfo();
    // The fields of the current preset record are filled in so the next chunk carries them.
    // Nothing writes a file at this path.
    record->mPresetFile = folder.getChildFile ("Warm Sweep.xml");
    record->mPresetName = "Warm Sweep";
    record->mPresetUid = "8d2c5a1e-0f4b-4c55-9c33-5b1f2d0e7a10";
    record->mPresetPack = "Factory";
    seeds.setMode (31);   // a vowel
    seeds.write ("preset-record");

    auto* graph = processor->getGraphManager();
    // Graph rebuilding is switched off for the three connection edits and switched back on
    // afterwards. Between those calls, two new connections feed source channels 0 and 1 to the
    // opposite destination channels.
    graph->setRebuildGraphOnChange (false);
    graph->findAndRemoveConnection (1, 0, 3, 0, true);
    graph->createAndAddConnection (1, 0, 3, 1, false);
    graph->createAndAddConnection (1, 1, 3, 0, false);
    graph->setRebuildGraphOnChange (true);
    seeds.write ("crossed-inputs");

    // The processor is released before the temporary root is deleted.
    processor.reset();
    temporaryRoot.deleteRecursively();
    std::cout << "seeds written to " << folder.getFullPathName()
              << (subPresetFolder != juce::File() ? " and " + subPresetFolder.getFullPathName() : juce::String()) << "\n";
    return 0;
}
