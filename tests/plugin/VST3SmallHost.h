/* What the small VST3 test hosts share: one plug-in of a built .vst3 bundle loaded on nothing
   but the interface headers of the SDK that JUCE ships, its component and controller made and
   connected, the host-side objects every host hands it (application, memory stream) and the
   loop that runs the steps of the command line, each answered on a line "<step>: <answer>". */
#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

/** The host's own objects live as long as the run: counting references to them would serve
    nothing. */
#define ORVEL_UNCOUNTED_REFERENCES                               \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; } \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

namespace vst3host
{
using namespace Steinberg;

/** obj for iid when the object offers one of its interfaces; FUnknown is the first one's. */
template <typename First, typename... Others, typename Object>
tresult answerFor (Object* self, const TUID iid, void** obj)
{
    *obj = FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, First::iid) ? static_cast<First*> (self) : nullptr;
    ((*obj = *obj == nullptr && FUnknownPrivate::iidEqual (iid, Others::iid) ? static_cast<Others*> (self) : *obj), ...);
    return *obj != nullptr ? kResultOk : kNoInterface;
}

template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

/** A step's answer, on a line of its own and at once (the tests read it while the host runs). */
void print (const std::string& step, const std::string& text);

/** A call's result as the answers name it. */
std::string answer (tresult result);

std::string hex (int32 value);

/** A value from the command line: a number, or nan, inf and -inf. */
double parseValue (const char* text);

/** A normalised value as the answers show it. */
std::string valueText (double value);

std::string toAscii (const Vst::String128 text);

std::vector<char> readFile (const char* path);

class HostApplication : public Vst::IHostApplication
{
public:
    explicit HostApplication (std::string nameIn) : name (std::move (nameIn)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<Vst::IHostApplication> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API getName (Vst::String128 text) override;
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override;

private:
    std::string name;
};

/** A stream in memory whose writes take what its mode allows: every byte (whole), nothing
    (none), half of what it is offered first (half) or at most 100 bytes a call (pieces). */
class Stream : public IBStream
{
public:
    enum class Mode
    {
        whole,
        none,
        half,
        pieces
    };

    explicit Stream (Mode modeIn = Mode::whole, std::vector<char> contents = {})
        : mode (modeIn),
          bytes (std::move (contents))
    {
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answerFor<IBStream> (this, iid, obj); }
    ORVEL_UNCOUNTED_REFERENCES

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek (int64 pos, int32 seekMode, int64* result) override;
    tresult PLUGIN_API tell (int64* pos) override;

    const std::vector<char>& contents() const { return bytes; }

private:
    Mode mode;
    std::vector<char> bytes;
    int64 position = 0;
    int32 capacity = -1;
};

/** The controller's parameters by title; a title that is none of them is read as a number. */
class ParameterIds
{
public:
    explicit ParameterIds (Vst::IEditController& controller);

    Vst::ParamID idOf (const std::string& title) const;

private:
    std::map<std::string, Vst::ParamID> ids;
};

/** One instance of the plug-in: its component and controller made by the factory, initialised
    and connected; the destructor takes them down again in the order hosts do. */
class Instance
{
public:
    /** On failure, isReady is false and stderr says why. */
    Instance (IPluginFactory& factory, Vst::IHostApplication& hostApplication);
    ~Instance();

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool isReady() const { return componentPoint != nullptr && controllerPoint != nullptr && processor != nullptr; }

    Vst::IComponent& getComponent() { return *component; }
    Vst::IAudioProcessor& getProcessor() { return *processor; }
    Vst::IEditController& getController() { return *controller; }

private:
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

/** The plug-in of a bundle: its module loaded and one instance made; the destructor takes the
    instance down and then the module. */
class PlugIn
{
public:
    struct Options
    {
        const char* hostName;
        /** Whether the module is unloaded at the end. Most hosts keep it: a leak check at exit then
            still sees what the plug-in's static objects hold (an unloaded module's memory reads
            as leaked). */
        bool unloadAtEnd;
    };

    /** On failure, isReady is false and stderr says why. */
    PlugIn (const std::string& bundle, const Options& options);
    ~PlugIn();

    PlugIn (const PlugIn&) = delete;
    PlugIn& operator= (const PlugIn&) = delete;

    bool isReady() const { return instance != nullptr && instance->isReady(); }

    Vst::IComponent& getComponent() { return instance->getComponent(); }
    Vst::IAudioProcessor& getProcessor() { return instance->getProcessor(); }
    Vst::IEditController& getController() { return instance->getController(); }

    /** What makes further instances, as hosts make them for more tracks. */
    IPluginFactory& getFactory() { return *factory; }
    Vst::IHostApplication& getHostApplication() { return hostApplication; }

private:
    using ModuleExit = bool (*)();

    HostApplication hostApplication;
    bool unloadAtEnd;
    void* module = nullptr;
    ModuleExit moduleExit = nullptr;
    IPluginFactory* factory = nullptr;
    std::unique_ptr<Instance> instance;
};

/** What a host's steps reach: the plug-in's component, processor and controller, and its
    parameters by title. A host derives from it and adds its steps. */
class HostSteps
{
protected:
    explicit HostSteps (PlugIn& plugInIn)
        : plugIn (plugInIn),
          component (plugIn.getComponent()),
          processor (plugIn.getProcessor()),
          controller (plugIn.getController()),
          parameterIds (controller)
    {
    }

    /** What the controller holds for the parameter, as the answers show it. */
    std::string valueOf (const std::string& title) const { return valueText (controller.getParamNormalized (parameterIds.idOf (title))); }

    PlugIn& plugIn;
    Vst::IComponent& component;
    Vst::IAudioProcessor& processor;
    Vst::IEditController& controller;
    ParameterIds parameterIds;
};

/** The whole of a small host's main: loads the bundle of argv[1], makes a Host (a HostSteps) on
    it and runs the steps of the rest of the command line. Host::run takes a step's arguments and
    answers how many of them it took, 0 when they are not a step.
    Returns the exit code: 0 when every step ran, 2 when the plug-in or a step failed. */
template <typename Host>
int runSmallHost (int argc, char** argv, const PlugIn::Options& options)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s BUNDLE STEP...\n", argv[0]);
        return 2;
    }

    PlugIn plugIn (argv[1], options);

    if (! plugIn.isReady())
        return 2;

    Host host (plugIn);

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

    return 0;
}
} // namespace vst3host
