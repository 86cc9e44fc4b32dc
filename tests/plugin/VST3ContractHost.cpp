/* A small VST3 host on nothing but the interface headers of the VST3 SDK that JUCE ships: it
   loads a built .vst3 bundle, makes the component and its controller and makes the calls its
   command line names, in order, whether the format allows them or not (a host's careless or
   broken use of a plug-in):

     orvel-vst3-contract-host BUNDLE STEP...

   Steps, each answered on a line of its own ("<step>: <answer>"):
     setup RATE MAXBLOCK       setupProcessing (32-bit samples, real time)
     active 0|1                setActive
     processing 0|1            setProcessing
     arrange IN OUT            setBusArrangements of one input and one output bus of IN and OUT channels
     playing 0|1               whether the process context that goes with each block says the transport rolls
     automate NAME VALUE       a point of the parameter titled NAME, sent with the next block
     process N                 one block of N samples: a continuous noise in, the output checked
     control NAME VALUE        the controller's setParamNormalized, then what the controller holds
     value NAME                what the controller holds for the parameter
     getstate MODE [FILE]      the component's getState into a stream that takes every byte (whole),
                               none (nothing), half (stops at half of what it is offered first) or
                               pieces (at most 100 bytes a call); FILE receives what it took
     setstate FILE             the component's setState and the controller's setComponentState
     sync                      the controller takes the component's state, as hosts do after a restore
     memory-limit MIB          from here on this thread's allocations of more than MIB mebibytes fail,
                               as with no memory left (0: none fail)
     instances N               N more instances made and destroyed one after another on a thread of
                               the host's own while the plug-in's message thread runs, held up inside
                               each hand-over (tests/support/stall/MessageThreadStall.h); answers how
                               many were made and how many notifications the stall held up

   A block's answer holds its result, whether every output sample is finite, the output's peak,
   a running hash of every output sample so far (equal when two runs produced the same output),
   how many of the values the plug-in reported back for its parameters are not finite and how
   many heap allocations the plug-in made during the block. */
#include "VST3SmallHost.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/support/allocation/CountingAllocator.h"
#include "tests/support/stall/MessageThreadStall.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace vst3host;

namespace
{
class ValueQueue : public Vst::IParamValueQueue
{
public:
    explicit ValueQueue (Vst::ParamID idIn) : id (idIn) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<Vst::IParamValueQueue> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= (int32) points.size())
            return kResultFalse;

        sampleOffset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = (int32) points.size();
        points.emplace_back (sampleOffset, value);
        return kResultTrue;
    }

    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParameterChanges : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<Vst::IParameterChanges> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i].id == id)
            {
                index = (int32) i;
                return &queues[i];
            }
        }

        index = (int32) queues.size();
        queues.emplace_back (id);
        return &queues.back();
    }

    std::vector<ValueQueue> queues;
};

Vst::SpeakerArrangement arrangementOf (int channels)
{
    return channels == 1 ? Vst::SpeakerArr::kMono : (Vst::SpeakerArrangement) ((1ull << channels) - 1);
}

class Host : private HostSteps
{
public:
    explicit Host (PlugIn& plugIn)
        : HostSteps (plugIn)
    {
        // As hosts do: the audio buses are switched on (JUCE leaves a bus the host did not switch on silent).
        for (const auto direction : { Vst::kInput, Vst::kOutput })
            for (int32 bus = 0; bus < component.getBusCount (Vst::kAudio, direction); ++bus)
                component.activateBus (Vst::kAudio, direction, bus, true);
    }

    /** Runs one step from args; returns how many arguments it took, 0 when it is not a step. */
    int run (int argc, char** argv)
    {
        const std::string step = argv[0];
        auto needs = [&] (int count) { return argc > count; };

        if (step == "setup" && needs (2))
        {
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, (int32) std::strtoll (argv[2], nullptr, 10), parseValue (argv[1]) };
            rate = setup.sampleRate > 0.0 && setup.sampleRate < 1.0e7 ? setup.sampleRate : rate;
            print (step, answer (processor.setupProcessing (setup)));
            return 3;
        }

        if (step == "active" && needs (1))
            return print (step, answer (component.setActive (std::atoi (argv[1]) != 0))), 2;

        if (step == "processing" && needs (1))
            return print (step, answer (processor.setProcessing (std::atoi (argv[1]) != 0))), 2;

        if (step == "arrange" && needs (2))
        {
            inputs = std::atoi (argv[1]);
            outputs = std::atoi (argv[2]);
            auto in = arrangementOf (inputs), out = arrangementOf (outputs);
            print (step, answer (processor.setBusArrangements (&in, 1, &out, 1)));
            return 3;
        }

        if (step == "playing" && needs (1))
        {
            playing = std::atoi (argv[1]) != 0;
            return print (step, "ok"), 2;
        }

        if (step == "automate" && needs (2))
        {
            int32 index = 0;
            automation.addParameterData (parameterIds.idOf (argv[1]), index)->addPoint (0, parseValue (argv[2]), index);
            return print (step, "queued"), 3;
        }

        if (step == "process" && needs (1))
            return process ((int32) std::strtoll (argv[1], nullptr, 10)), 2;

        if (step == "control" && needs (2))
        {
            const auto result = controller.setParamNormalized (parameterIds.idOf (argv[1]), parseValue (argv[2]));
            return print (step, answer (result) + " " + valueOf (argv[1])), 3;
        }

        if (step == "value" && needs (1))
            return print (step, valueOf (argv[1])), 2;

        if (step == "getstate" && needs (1))
        {
            const std::map<std::string, Stream::Mode> modes { { "whole", Stream::Mode::whole }, { "none", Stream::Mode::none },
                                                             { "half", Stream::Mode::half }, { "pieces", Stream::Mode::pieces } };
            const auto mode = modes.find (argv[1]);

            if (mode == modes.end())
                return 0;

            Stream stream (mode->second);
            const auto result = component.getState (&stream);
            print (step, answer (result) + " " + std::to_string (stream.contents().size()) + " bytes");

            const bool hasFile = needs (2) && std::strchr (argv[2], '/') != nullptr;

            if (hasFile)
                std::ofstream (argv[2], std::ios::binary).write (stream.contents().data(), (std::streamsize) stream.contents().size());

            return hasFile ? 3 : 2;
        }

        if (step == "setstate" && needs (1))
        {
            const auto bytes = readFile (argv[1]);
            Stream forComponent (Stream::Mode::whole, bytes), forController (Stream::Mode::whole, bytes);
            const auto result = component.setState (&forComponent);
            const auto controllerResult = controller.setComponentState (&forController);
            return print (step, answer (result) + " " + answer (controllerResult)), 2;
        }

        if (step == "sync")
        {
            Stream state;
            component.getState (&state);
            state.seek (0, IBStream::kIBSeekSet, nullptr);
            return print (step, answer (controller.setComponentState (&state))), 1;
        }

        if (step == "memory-limit" && needs (1))
        {
            const auto mebibytes = std::strtod (argv[1], nullptr);
            orveltest::refuseAllocationsLargerThan (mebibytes <= 0.0 ? 0 : (size_t) (mebibytes * 1024 * 1024));
            return print (step, "ok"), 2;
        }

        if (step == "instances" && needs (1))
            return makeInstances (std::atoi (argv[1])), 2;

        return 0;
    }

private:
    void makeInstances (int count)
    {
        int made = 0, stalled = -1;

        std::thread maker ([&]
        {
            if (orvelStallBegin() != 0)
                return;

            for (int i = 0; i < count; ++i)
                made += Instance (plugIn.getFactory(), plugIn.getHostApplication()).isReady() ? 1 : 0;

            stalled = orvelStallEnd();
        });

        maker.join();
        print ("instances", stalled < 0 ? "the threads could not be arranged"
                                        : std::to_string (made) + " made and destroyed, " + std::to_string (stalled) + " notifications held up");
    }

    void process (int32 numSamples)
    {
        const auto length = (size_t) std::max (0, numSamples);
        std::vector<std::vector<float>> in ((size_t) inputs, std::vector<float> (length)),
            out ((size_t) outputs, std::vector<float> (length, std::nanf ("")));
        std::vector<float*> inPointers, outPointers;

        for (size_t i = 0; i < length; ++i)
        {
            // A continuous signal: every block goes on where the one before it ended.
            noise = noise * 1664525u + 1013904223u;
            const auto sample = (float) ((double) noise / 4294967296.0 - 0.5);

            for (auto& channel : in)
                channel[i] = sample;
        }

        for (auto& channel : in)
            inPointers.push_back (channel.data());

        for (auto& channel : out)
            outPointers.push_back (channel.data());

        Vst::AudioBusBuffers inBus, outBus;
        inBus.numChannels = inputs;
        inBus.channelBuffers32 = inPointers.data();
        outBus.numChannels = outputs;
        outBus.channelBuffers32 = outPointers.data();

        Vst::ProcessContext context {};
        context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid
                        | (playing ? Vst::ProcessContext::kPlaying : 0);
        context.sampleRate = rate;
        context.tempo = 120.0;
        context.projectTimeSamples = position;
        context.continousTimeSamples = position;
        context.projectTimeMusic = (double) position / rate * 2.0;

        ParameterChanges reported;
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &automation;
        data.outputParameterChanges = &reported;
        data.processContext = &context;

        tresult result = kResultFalse;
        const auto allocations = orveltest::allocationsDuring ([&] { result = processor.process (data); });
        automation.queues.clear();
        position += numSamples;

        bool finite = true;
        float peak = 0.0f;

        // Frame by frame, so that the hash does not depend on how the audio was cut into blocks.
        for (size_t i = 0; i < length; ++i)
        {
            for (const auto& channel : out)
            {
                const auto sample = channel[i];
                finite = finite && std::isfinite (sample);
                peak = std::isfinite (sample) ? std::max (peak, std::abs (sample)) : peak;
                uint32_t bits = 0;
                std::memcpy (&bits, &sample, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }

        int nonFiniteReports = 0;

        for (auto& queue : reported.queues)
            for (const auto& point : queue.points)
                nonFiniteReports += std::isfinite (point.second) ? 0 : 1;

        char text[200];
        std::snprintf (text, sizeof text, "%s %s peak %.6g hash %016" PRIx64 " nonfinite-reports %d allocations %ld", answer (result).c_str(),
                       finite ? "finite" : "nonfinite", (double) peak, hash, nonFiniteReports, allocations);
        print ("process", text);
    }

    ParameterChanges automation;
    int inputs = 2, outputs = 2;
    bool playing = false;
    double rate = 44100.0;
    int64 position = 0;
    uint32_t noise = 1;
    uint64_t hash = 14695981039346656037ull;
};
} // namespace

int main (int argc, char** argv)
{
    return runSmallHost<Host> (argc, argv, { "orvel-vst3-contract-host", false });
}
