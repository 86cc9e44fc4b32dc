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

   A block's answer holds its result, whether every output sample is finite, the output's peak,
   a running hash of every output sample so far (equal when two runs produced the same output),
   how many of the values the plug-in reported back for its parameters are not finite and how
   many heap allocations the plug-in made during the block. */
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/support/allocation/CountingAllocator.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
/** The host's own objects live on the stack or as long as the run: counting references to
    them would serve nothing. */
#define ORVEL_UNCOUNTED_REFERENCES                                  \
    uint32 PLUGIN_API addRef() override { return 1; }               \
    uint32 PLUGIN_API release() override { return 1; }

template <typename Interface>
tresult answerFor (Interface* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<Vst::IHostApplication> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char text[] = "orvel-vst3-contract-host";
        std::fill (name, name + 128, 0);
        std::copy (std::begin (text), std::end (text), name);
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

/** A stream in memory whose writes take what its mode allows. */
class Stream : public IBStream
{
public:
    enum class Mode { whole, none, half, pieces };

    explicit Stream (Mode modeIn = Mode::whole, std::vector<char> contents = {}) : mode (modeIn), bytes (std::move (contents)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<IBStream> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = (size_t) std::max<int64> (0, std::min<int64> (numBytes, (int64) bytes.size() - position));
        std::memcpy (buffer, bytes.data() + position, count);
        position += (int64) count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (capacity < 0)
            capacity = mode == Mode::half ? numBytes / 2 : (mode == Mode::none ? 0 : INT32_MAX);

        auto count = std::max (0, std::min<int32> (numBytes, capacity - (int32) bytes.size()));

        if (mode == Mode::pieces)
            count = std::min (count, 100);

        bytes.insert (bytes.end(), static_cast<const char*> (buffer), static_cast<const char*> (buffer) + count);
        position = (int64) bytes.size();

        if (numBytesWritten != nullptr)
            *numBytesWritten = count;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : (mode == kIBSeekCur ? position : (int64) bytes.size());
        position = std::clamp<int64> (base + pos, 0, (int64) bytes.size());

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = position;
        return kResultOk;
    }

    const std::vector<char>& contents() const { return bytes; }

private:
    Mode mode;
    std::vector<char> bytes;
    int64 position = 0;
    int32 capacity = -1;
};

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

const char* answer (tresult result)
{
    switch (result)
    {
        case kResultOk: return "ok";
        case kResultFalse: return "false";
        case kInvalidArgument: return "invalid-argument";
        case kNotImplemented: return "not-implemented";
        case kNoInterface: return "no-interface";
        default: return "other";
    }
}

std::string toAscii (const Vst::String128 text)
{
    std::string result;

    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? (char) text[i] : '?';

    return result;
}

/** A value from the command line: a number, or nan, inf and -inf. */
double parseValue (const char* text)
{
    return std::strtod (text, nullptr);
}

std::vector<char> readFile (const char* path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

Vst::SpeakerArrangement arrangementOf (int channels)
{
    return channels == 1 ? Vst::SpeakerArr::kMono : (Vst::SpeakerArrangement) ((1ull << channels) - 1);
}

class Host
{
public:
    Host (Vst::IComponent& componentIn, Vst::IAudioProcessor& processorIn, Vst::IEditController& controllerIn)
        : component (componentIn), processor (processorIn), controller (controllerIn)
    {
        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller.getParameterInfo (i, info) == kResultOk)
                parameterIds[toAscii (info.title)] = info.id;
        }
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
            automation.addParameterData (idOf (argv[1]), index)->addPoint (0, parseValue (argv[2]), index);
            return print (step, "queued"), 3;
        }

        if (step == "process" && needs (1))
            return process ((int32) std::strtoll (argv[1], nullptr, 10)), 2;

        if (step == "control" && needs (2))
        {
            const auto result = controller.setParamNormalized (idOf (argv[1]), parseValue (argv[2]));
            char text[64];
            std::snprintf (text, sizeof text, "%s %.9g", answer (result), controller.getParamNormalized (idOf (argv[1])));
            return print (step, text), 3;
        }

        if (step == "value" && needs (1))
        {
            char text[32];
            std::snprintf (text, sizeof text, "%.9g", controller.getParamNormalized (idOf (argv[1])));
            return print (step, text), 2;
        }

        if (step == "getstate" && needs (1))
        {
            const std::map<std::string, Stream::Mode> modes { { "whole", Stream::Mode::whole }, { "none", Stream::Mode::none },
                                                             { "half", Stream::Mode::half }, { "pieces", Stream::Mode::pieces } };
            const auto mode = modes.find (argv[1]);

            if (mode == modes.end())
                return 0;

            Stream stream (mode->second);
            const auto result = component.getState (&stream);
            char text[64];
            std::snprintf (text, sizeof text, "%s %zu bytes", answer (result), stream.contents().size());
            print (step, text);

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
            return print (step, std::string (answer (result)) + " " + answer (controllerResult)), 2;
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

        return 0;
    }

private:
    Vst::ParamID idOf (const std::string& title) const
    {
        const auto found = parameterIds.find (title);
        return found != parameterIds.end() ? found->second : (Vst::ParamID) std::strtoul (title.c_str(), nullptr, 10);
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
        std::snprintf (text, sizeof text, "%s %s peak %.6g hash %016" PRIx64 " nonfinite-reports %d allocations %ld", answer (result),
                       finite ? "finite" : "nonfinite", (double) peak, hash, nonFiniteReports, allocations);
        print ("process", text);
    }

    static void print (const std::string& step, const std::string& text)
    {
        std::printf ("%s: %s\n", step.c_str(), text.c_str());
        std::fflush (stdout);
    }

    Vst::IComponent& component;
    Vst::IAudioProcessor& processor;
    Vst::IEditController& controller;
    std::map<std::string, Vst::ParamID> parameterIds;
    ParameterChanges automation;
    int inputs = 2, outputs = 2;
    bool playing = false;
    double rate = 44100.0;
    int64 position = 0;
    uint32_t noise = 1;
    uint64_t hash = 14695981039346656037ull;
};

template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s BUNDLE STEP...\n", argv[0]);
        return 2;
    }

    std::string bundle = argv[1];
    const auto name = bundle.substr (bundle.find_last_of ('/') + 1);
    const auto library = bundle + "/Contents/x86_64-linux/" + name.substr (0, name.rfind (".vst3")) + ".so";
    void* module = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);

    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    auto* moduleEntry = module != nullptr ? (ModuleEntry) dlsym (module, "ModuleEntry") : nullptr;
    auto* moduleExit = module != nullptr ? (ModuleExit) dlsym (module, "ModuleExit") : nullptr;
    auto* getFactory = module != nullptr ? (GetFactoryProc) dlsym (module, "GetPluginFactory") : nullptr;

    if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (module))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }

    HostApplication hostApplication;
    auto* factory = getFactory();
    Vst::IComponent* component = nullptr;

    for (int32 i = 0; factory != nullptr && component == nullptr && i < factory->countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
    }

    TUID controllerClass {};
    Vst::IEditController* controller = nullptr;

    if (component == nullptr || component->initialize (&hostApplication) != kResultOk
        || component->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid, (void**) &controller) != kResultOk
        || controller->initialize (&hostApplication) != kResultOk)
    {
        std::fprintf (stderr, "the plug-in made no component and controller\n");
        return 2;
    }

    auto* processor = queryFrom<Vst::IAudioProcessor> (component);
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);

    if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
    {
        std::fprintf (stderr, "the plug-in's component is no audio processor\n");
        return 2;
    }

    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    // As hosts do: the audio buses are switched on (JUCE leaves a bus the host did not switch on silent).
    for (const auto direction : { Vst::kInput, Vst::kOutput })
        for (int32 bus = 0; bus < component->getBusCount (Vst::kAudio, direction); ++bus)
            component->activateBus (Vst::kAudio, direction, bus, true);

    {
        Host host (*component, *processor, *controller);

        for (int i = 2; i < argc;)
        {
            const int taken = host.run (argc - i, argv + i);

            if (taken == 0)
            {
                std::fprintf (stderr, "not a step: %s\n", argv[i]);
                return 2;
            }

            i += taken;
        }
    }

    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    processor->release();
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
    factory->release();
    moduleExit();

    // The module stays loaded, as in most hosts: a leak check at exit then still sees what the
    // plug-in's static objects hold (an unloaded module's memory reads as leaked).
    return 0;
}
