/*
 * Implements the shared parts of the small VST3 test hosts. Answer helpers turn results and values
 * into the text printed after each step. An in-memory IBStream has a write mode that can limit how
 * many bytes it takes. A map finds the controller's parameter ids by title. PlugIn opens the
 * bundle's Linux shared library with dlopen, calls its ModuleEntry and takes its factory. Instance
 * then makes the first audio-effect class's component and its controller, initialises both with
 * the host application and connects their connection points. Teardown runs in reverse: the
 * instance goes before the factory's release and ModuleExit, and dlclose comes last, only when the
 * options ask for it.
 */
#include "VST3SmallHost.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>

namespace vst3host
{
void print (const std::string& step, const std::string& text)
{
    std::printf ("%s: %s\n", step.c_str(), text.c_str());
    std::fflush (stdout);
}

std::string answer (tresult result)
{
    // Results outside the five named codes all print as "other", so the answers tell only these
    // apart.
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

std::string hex (int32 value)
{
    char text[16];
    // The cast to unsigned prints a negative value as its bits, e.g. -1 as 0xffffffff; 16 chars
    // hold "0x", eight hex digits and the terminator.
    std::snprintf (text, sizeof text, "0x%x", (unsigned) value);
    return text;
}

double parseValue (const char* text)
{
    // strtod also reads "nan", "inf" and "-inf"; text that is no number gives 0.
    return std::strtod (text, nullptr);
}

std::string valueText (double value)
{
    char text[32];
    // %g drops trailing zeros, so 0.25 prints as "0.25" and 1 as "1".
    std::snprintf (text, sizeof text, "%.9g", value);
    return text;
}

std::string toAscii (const Vst::String128 text)
{
    std::string result;

    // Stops at the first zero unit or after 128 units; a unit of 128 or more becomes '?', so a
    // non-ASCII title is found by a key with question marks in it.
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? (char) text[i] : '?';

    return result;
}

std::vector<char> readFile (const char* path)
{
    std::ifstream file (path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, with nothing reported.
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

//==============================================================================
tresult PLUGIN_API HostApplication::getName (Vst::String128 text)
{
    // Zero-fills first and copies at most 127 chars, so unit 127 stays 0 as the terminator and a
    // longer name is cut.
    std::fill (text, text + 128, 0);
    std::copy (name.begin(), name.begin() + (std::ptrdiff_t) std::min<size_t> (name.size(), 127), text);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    // obj is set to null before the refusal, so a plug-in that reads it without checking the
    // result gets null.
    return kNotImplemented;
}

//==============================================================================
tresult PLUGIN_API Stream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Takes only what lies between position and the end: with 10 bytes, position 8 and numBytes 5,
    // count is 2; at the end it is 0 and the call still answers ok.
    const auto count = (size_t) std::max<int64> (0, std::min<int64> (numBytes, (int64) bytes.size() - position));
    std::memcpy (buffer, bytes.data() + position, count);
    position += (int64) count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    return kResultOk;
}

tresult PLUGIN_API Stream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    // The first write fixes the capacity: in half mode a first offer of 301 bytes sets 150 for the
    // stream's whole life, none keeps 0, and the other modes are unbounded.
    if (capacity < 0)
        capacity = mode == Mode::half ? numBytes / 2 : (mode == Mode::none ? 0 : INT32_MAX);

    // Bytes beyond the capacity are dropped, yet the call answers ok; only numBytesWritten shows
    // the shorter count.
    auto count = std::max (0, std::min<int32> (numBytes, capacity - (int32) bytes.size()));

    // Pieces mode takes at most 100 bytes a call, so a 250-byte write reports 100 and the writer
    // must loop.
    if (mode == Mode::pieces)
        count = std::min (count, 100);

    // Writes always append, whatever seek set; position then moves to the end.
    bytes.insert (bytes.end(), static_cast<const char*> (buffer), static_cast<const char*> (buffer) + count);
    position = (int64) bytes.size();

    if (numBytesWritten != nullptr)
        *numBytesWritten = count;

    return kResultOk;
}

tresult PLUGIN_API Stream::seek (int64 pos, int32 seekMode, int64* result)
{
    // Any seek mode other than set and cur counts from the end; the target is clamped to the
    // contents, so -5 from set lands at 0.
    const int64 base = seekMode == kIBSeekSet ? 0 : (seekMode == kIBSeekCur ? position : (int64) bytes.size());
    position = std::clamp<int64> (base + pos, 0, (int64) bytes.size());

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API Stream::tell (int64* pos)
{
    *pos = position;
    return kResultOk;
}

//==============================================================================
ParameterIds::ParameterIds (Vst::IEditController& controller)
{
    // Parameters whose info the controller refuses are left out; a later title with the same ASCII
    // form replaces the earlier id.
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        if (controller.getParameterInfo (i, info) == kResultOk)
            ids[toAscii (info.title)] = info.id;
    }
}

Vst::ParamID ParameterIds::idOf (const std::string& title) const
{
    const auto found = ids.find (title);
    // A title that no parameter has is parsed as a decimal id, e.g. "12" gives 12; text that is no
    // number gives id 0.
    return found != ids.end() ? found->second : (Vst::ParamID) std::strtoul (title.c_str(), nullptr, 10);
}

//==============================================================================
Instance::Instance (IPluginFactory& factory, Vst::IHostApplication& hostApplication)
{
    // Stops at the first class in the audio-effect category that gives a component; a failed
    // createInstance leaves component null and the loop goes on.
    for (int32 i = 0; component == nullptr && i < factory.countClasses(); ++i)
    {
        PClassInfo info {};

        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            factory.createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
    }

    TUID controllerClass {};

    // Short-circuiting runs each step only after the one before succeeded; the controller is made
    // from the class id the component names.
    if (component == nullptr || component->initialize (&hostApplication) != kResultOk
        || component->getControllerClassId (controllerClass) != kResultOk
        || factory.createInstance (controllerClass, Vst::IEditController::iid, (void**) &controller) != kResultOk
        || controller->initialize (&hostApplication) != kResultOk)
    {
        std::fprintf (stderr, "the plug-in made no component and controller\n");
        return;
    }

    // These three are what isReady checks, so they are queried only once component and controller
    // exist.
    processor = queryFrom<Vst::IAudioProcessor> (component);
    componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);

    if (! isReady())
    {
        std::fprintf (stderr, "the plug-in's component is no audio processor\n");
        return;
    }

    // Both directions are connected so that messages can pass each way.
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
}

Instance::~Instance()
{
    // An instance that failed half-way is left as it is: the process ends with an error anyway.
    if (! isReady())
        return;

    // Disconnects before anything is released; each queried interface holds its own reference and
    // is released on its own, and the controller is terminated before the component.
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    processor->release();
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}

//==============================================================================
PlugIn::PlugIn (const std::string& bundle, const Options& options)
    : hostApplication (options.hostName),
      unloadAtEnd (options.unloadAtEnd)
{
    // For ".../Name.vst3" this takes "Name.vst3", and the library becomes
    // ".../Name.vst3/Contents/x86_64-linux/Name.so"; a path without '/' gives npos + 1, which is
    // 0, so the whole string.
    const auto name = bundle.substr (bundle.find_last_of ('/') + 1);
    const auto library = bundle + "/Contents/x86_64-linux/" + name.substr (0, name.rfind (".vst3")) + ".so";
    module = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);

    using ModuleEntry = bool (*) (void*);
    // Symbols are looked up only after dlopen succeeded; ModuleEntry is called with the module
    // handle.
    auto* moduleEntry = module != nullptr ? (ModuleEntry) dlsym (module, "ModuleEntry") : nullptr;
    moduleExit = module != nullptr ? (ModuleExit) dlsym (module, "ModuleExit") : nullptr;
    auto* getFactory = module != nullptr ? (GetFactoryProc) dlsym (module, "GetPluginFactory") : nullptr;

    if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (module))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", library.c_str(), dlerror());
        return;
    }

    // A null factory leaves instance empty, so isReady is false.
    factory = getFactory();

    if (factory != nullptr)
        instance = std::make_unique<Instance> (*factory, hostApplication);
}

PlugIn::~PlugIn()
{
    // A plug-in that failed half-way is left as it is: the process ends with an error anyway.
    if (! isReady())
        return;

    // The instance goes first so its interfaces are released before the factory and before
    // ModuleExit; the module is closed only after ModuleExit.
    instance.reset();
    factory->release();
    moduleExit();

    if (unloadAtEnd)
        dlclose (module);
}
} // namespace vst3host
