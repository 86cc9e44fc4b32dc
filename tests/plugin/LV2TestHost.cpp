/*
 * Hosts LV2 plug-ins in C++ tests through lilv. UridMapper maps URIs to ids under a lock.
 * LV2TestHost loads one bundle's plug-in, reads its declared control inputs and writable
 * properties, and builds a single feature list: map, unmap, options carrying maxBlockLength, and
 * boundedBlockLength. Each LV2TestInstance connects every port to buffers of its own and
 * activates. A run writes an input sequence, with a time:Position when enabled, offers the output
 * buffer and reads back patch:Set messages as parameter values. State goes through lilv whole
 * states or the plug-in's StateString property. LV2TestUi shows the plug-in's first UI in an X
 * window and records its messages while idle calls and faked mouse drags drive it. Instances keep
 * a reference to their host and UIs to their instance, so each must outlive what refers to it.
 */
#include "tests/plugin/LV2TestHost.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

// The LV2 headers JUCE carries, and the iteration macros this file expands, declare with
// redundant parentheses.
#pragma GCC diagnostic ignored "-Wparentheses"

namespace orveltest
{
LV2_URID UridMapper::map (const char* uri)
{
    const std::lock_guard<std::mutex> lock (mLock);

    // A repeated URI returns its earlier id without growing the table.
    if (const auto found = mIds.find (uri); found != mIds.end())
        return found->second;

    mUris.emplace_back (uri);
    // The id is the URI's position in mUris plus one: the first URI gets 1, which lets unmap index
    // urid - 1.
    return mIds[uri] = (LV2_URID) mUris.size();
}

const char* UridMapper::unmap (LV2_URID urid) const
{
    const std::lock_guard<std::mutex> lock (mLock);
    // 0 and any id never handed out unmap to nullptr.
    return urid > 0 && urid <= mUris.size() ? mUris[urid - 1].c_str() : nullptr;
}

//==============================================================================
LV2TestHost::LV2TestHost (const std::string& bundlePath, const std::string& pluginUri)
    : mWorld (lilv_world_new())
{
    // lilv escapes the path into a file URI itself (bundle names may hold spaces).
    LilvNode* bundle = lilv_new_file_uri (mWorld, nullptr, (bundlePath + "/").c_str());
    lilv_world_load_bundle (mWorld, bundle);
    lilv_node_free (bundle);

    // uri keeps the node in mNodes until the destructor, since it is used only for this lookup.
    mPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (mWorld), uri (pluginUri.c_str()));

    // The single option points to mMaxBlockLength, a member, so it stays valid for the host's
    // lifetime. The entry of zeros ends the list.
    mOptions = {
        { LV2_OPTIONS_INSTANCE, 0, mUrids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          mUrids.map (LV2_ATOM__Int), &mMaxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    mMapFeature = { LV2_URID__map, &mUrids.mapFeature };
    mUnmapFeature = { LV2_URID__unmap, &mUrids.unmapFeature };
    mOptionsFeature = { LV2_OPTIONS__options, mOptions.data() };
    mBoundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // NULL-terminated. Instantiation, state calls and the UI all take their features from here.
    mFeatures = { &mMapFeature, &mUnmapFeature, &mOptionsFeature, &mBoundedBlockFeature, nullptr };
}

LV2TestHost::~LV2TestHost()
{
    for (auto* node : mNodes)
        lilv_node_free (node);

    lilv_world_free (mWorld);
}

LilvNode* LV2TestHost::uri (const char* text)
{
    // Every node made here lives until the host is destroyed, so callers hold its pointer without
    // freeing it.
    return mNodes.emplace_back (lilv_new_uri (mWorld, text));
}

std::map<std::string, LV2TestHost::PortDeclaration> LV2TestHost::getDeclaredPorts() const
{
    std::map<std::string, PortDeclaration> ports;
    LilvNode* controlPort = lilv_new_uri (mWorld, LV2_CORE__ControlPort);
    LilvNode* inputPort = lilv_new_uri (mWorld, LV2_CORE__InputPort);
    LilvNode* designation = lilv_new_uri (mWorld, LV2_CORE__designation);
    LilvNode* unitNode = lilv_new_uri (mWorld, "http://lv2plug.in/ns/extensions/units#unit");
    LilvNode* logarithmic = lilv_new_uri (mWorld, "http://lv2plug.in/ns/ext/port-props#logarithmic");
    const std::string unitsPrefix = "http://lv2plug.in/ns/extensions/units#";

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (mPlugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (mPlugin, index);
        LilvNodes* designations = lilv_port_get_value (mPlugin, port, designation);
        const bool designated = designations != nullptr && lilv_nodes_size (designations) > 0;
        lilv_nodes_free (designations);

        // Keeps only control inputs without a designation.
        if (designated || ! lilv_port_is_a (mPlugin, port, controlPort) || ! lilv_port_is_a (mPlugin, port, inputPort))
            continue;

        PortDeclaration declared;
        LilvNode *value = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range (mPlugin, port, &value, &minimum, &maximum);
        // A missing default, minimum or maximum reads as -1.
        declared.defaultValue = value != nullptr ? lilv_node_as_float (value) : -1.0f;
        declared.minimum = minimum != nullptr ? lilv_node_as_float (minimum) : -1.0f;
        declared.maximum = maximum != nullptr ? lilv_node_as_float (maximum) : -1.0f;
        lilv_node_free (value);
        lilv_node_free (minimum);
        lilv_node_free (maximum);

        LilvNodes* units = lilv_port_get_value (mPlugin, port, unitNode);

        if (units != nullptr && lilv_nodes_size (units) > 0)
        {
            const std::string unit = lilv_node_as_uri (lilv_nodes_get_first (units));
            // Units from the LV2 units vocabulary lose the prefix, so a URI ending in "units#db"
            // becomes "db". Any other unit URI is kept whole.
            declared.unit = unit.rfind (unitsPrefix, 0) == 0 ? unit.substr (unitsPrefix.size()) : unit;
        }

        lilv_nodes_free (units);
        declared.logarithmic = lilv_port_has_property (mPlugin, port, logarithmic);
        // Keyed by port symbol, so the map lists ports in symbol order, not index order.
        ports[lilv_node_as_string (lilv_port_get_symbol (mPlugin, port))] = declared;
    }

    lilv_node_free (logarithmic);
    lilv_node_free (unitNode);
    lilv_node_free (designation);
    lilv_node_free (inputPort);
    lilv_node_free (controlPort);
    return ports;
}

ParameterValues LV2TestHost::getDeclaredDefaults() const
{
    ParameterValues defaults;

    for (const auto& [symbol, port] : getDeclaredPorts())
        defaults[symbol] = port.defaultValue;

    return defaults;
}

std::vector<std::string> LV2TestHost::getWritableProperties() const
{
    std::vector<std::string> properties;
    LilvNode* writable = lilv_new_uri (mWorld, LV2_PATCH__writable);
    LilvNodes* values = lilv_plugin_get_value (mPlugin, writable);

    // Collects the URI of each patch:writable value the plug-in declares, in lilv's order.
    LILV_FOREACH (nodes, i, values)
        properties.emplace_back (lilv_node_as_uri (lilv_nodes_get (values, i)));

    lilv_nodes_free (values);
    lilv_node_free (writable);
    return properties;
}

int LV2TestHost::getPortIndex (const std::string& symbol) const
{
    LilvNode* node = lilv_new_string (mWorld, symbol.c_str());
    const auto* port = lilv_plugin_get_port_by_symbol (mPlugin, node);
    lilv_node_free (node);
    // Any port can match, not only controls; an unknown symbol gives -1.
    return port != nullptr ? (int) lilv_port_get_index (mPlugin, port) : -1;
}

std::unique_ptr<LV2TestInstance> LV2TestHost::instantiate (double sampleRate)
{
    auto* instance = lilv_plugin_instantiate (mPlugin, sampleRate, mFeatures.data());
    // A plug-in that fails to instantiate yields nullptr rather than an exception.
    return instance != nullptr ? std::make_unique<LV2TestInstance> (*this, instance) : nullptr;
}

//==============================================================================
LV2TestInstance::LV2TestInstance (LV2TestHost& host, LilvInstance* instance)
    : mHost (host), mInstance (instance)
{
    constexpr size_t atomBytes = 65536;
    // Sized in 64-bit units, so the atom buffers are aligned for the sequences written into them.
    mInput.resize (atomBytes / sizeof (uint64_t));
    mOutput.resize (atomBytes / sizeof (uint64_t));

    auto* plugin = host.mPlugin;
    const auto* audioPort = host.uri (LV2_CORE__AudioPort);
    const auto* controlPort = host.uri (LV2_CORE__ControlPort);
    const auto* atomPort = host.uri (LV2_ATOM__AtomPort);
    const auto* inputPort = host.uri (LV2_CORE__InputPort);

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputPort);

        if (lilv_port_is_a (plugin, port, audioPort))
        {
            // mAudio gets one buffer per audio port in increasing port index, the order runAudio
            // relies on when it reconnects.
            auto& buffer = mAudio.emplace_back (LV2TestHost::maxBlockLength, 0.0f);
            lilv_instance_connect_port (mInstance, index, buffer.data());
            (isInput ? mAudioInputs : mAudioOutputs).push_back (index);
        }
        else if (lilv_port_is_a (plugin, port, controlPort))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // The port reads this element of mControls through its address from now on, so
            // setControls takes effect by writing the same element. Ports without a default start
            // at 0.
            auto& value = mControls[lilv_node_as_string (lilv_port_get_symbol (plugin, port))];
            value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (mInstance, index, &value);
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            // All atom inputs share mInput and all atom outputs share mOutput. A port of any other
            // class stays unconnected.
            lilv_instance_connect_port (mInstance, index, isInput ? mInput.data() : mOutput.data());
        }
    }

    // Activated once here; the destructor deactivates before freeing.
    lilv_instance_activate (mInstance);
}

LV2TestInstance::~LV2TestInstance()
{
    lilv_instance_deactivate (mInstance);
    lilv_instance_free (mInstance);
}

void LV2TestInstance::setControls (const ParameterValues& portsToSet)
{
    for (const auto& [symbol, value] : portsToSet)
    {
        const auto found = mControls.find (symbol);

        // Entries handled before the unknown symbol keep their new values when this throws.
        if (found == mControls.end())
            throw std::runtime_error ("no control port " + symbol);

        found->second = value;
    }
}

ParameterValues LV2TestInstance::run (const ParameterValues& portsToSet)
{
    setControls (portsToSet);
    writeInput();

    // The host offers the output buffer's whole capacity; the plug-in writes its sequence there.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (mOutput.data());
    // The whole buffer minus the atom header is offered as a Chunk for the plug-in to fill.
    output->atom.size = (uint32_t) (mOutput.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    output->atom.type = mHost.mUrids.map (LV2_ATOM__Chunk);

    // Always runs 256 frames, regardless of maxBlockLength.
    lilv_instance_run (mInstance, 256);
    return readOutput();
}

std::vector<std::vector<float>> LV2TestInstance::runAudio (const std::vector<std::vector<float>>& input, AudioBuffers buffers)
{
    // Applies no control values: it runs with the controls as they are.
    if (input.size() != 2 || mAudioInputs.size() != 2 || mAudioOutputs.size() != 2 || input[0].size() != input[1].size()
        || input[0].size() > LV2TestHost::maxBlockLength)
        throw std::runtime_error ("runAudio takes a stereo block of at most the largest length, for a stereo plug-in");

    const auto length = (uint32_t) input[0].size();
    // Each buffer has maxBlockLength samples even when the block is shorter.
    std::vector<std::vector<float>> ins (2, std::vector<float> (LV2TestHost::maxBlockLength)), outs = ins;
    float* inPort[2] = { ins[0].data(), ins[1].data() };
    float* outPort[2] = { outs[0].data(), outs[1].data() };

    // With shared, each input is copied into its output's buffer, so the plug-in runs in place.
    // With crossed, input 0 lands in output 1's buffer and the other way round. With
    // inputsMissing, both inputs are connected to null and the input samples are never copied.
    if (buffers == AudioBuffers::shared)
        inPort[0] = outPort[0], inPort[1] = outPort[1];
    else if (buffers == AudioBuffers::crossed)
        inPort[0] = outPort[1], inPort[1] = outPort[0];
    else if (buffers == AudioBuffers::inputsMissing)
        inPort[0] = inPort[1] = nullptr;

    for (int channel = 0; channel < 2; ++channel)
    {
        if (inPort[channel] != nullptr)
            std::copy (input[(size_t) channel].begin(), input[(size_t) channel].end(), inPort[channel]);

        lilv_instance_connect_port (mInstance, mAudioInputs[(size_t) channel], inPort[channel]);
        lilv_instance_connect_port (mInstance, mAudioOutputs[(size_t) channel], outPort[channel]);
    }

    writeInput();
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (mOutput.data());
    output->atom.size = (uint32_t) (mOutput.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    output->atom.type = mHost.mUrids.map (LV2_ATOM__Chunk);
    lilv_instance_run (mInstance, length);

    // Back to the instance's own buffers, in port order as the constructor connected them.
    std::vector<uint32_t> audioPorts (mAudioInputs);
    audioPorts.insert (audioPorts.end(), mAudioOutputs.begin(), mAudioOutputs.end());
    // The sorted union of input and output ports matches mAudio's order. Ports 0 and 1 as inputs
    // and 2 and 3 as outputs pair with mAudio[0] to mAudio[3].
    std::sort (audioPorts.begin(), audioPorts.end());

    for (size_t i = 0; i < audioPorts.size(); ++i)
        lilv_instance_connect_port (mInstance, audioPorts[i], mAudio[i].data());

    // Copies length samples from wherever the outputs were connected. In shared and crossed modes
    // that is the buffer the inputs were copied into.
    return { std::vector<float> (outPort[0], outPort[0] + length), std::vector<float> (outPort[1], outPort[1] + length) };
}

void LV2TestInstance::writeInput()
{
    auto& urids = mHost.mUrids;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (mInput.data()), mInput.size() * sizeof (uint64_t));

    LV2_Atom_Forge_Frame sequence;
    // The sequence uses frame times (unit 0). With no time position it is left empty.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    if (mSendsTimePosition)
    {
        // The frame last: a reader must not rely on the order of the properties.
        LV2_Atom_Forge_Frame object;
        // The only event sits at frame 0: a time:Position with speed, tempo and frame from
        // mTimePosition.
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
        lv2_atom_forge_float (&forge, mTimePosition.speed);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float (&forge, mTimePosition.beatsPerMinute);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
        lv2_atom_forge_long (&forge, mTimePosition.frame);
        lv2_atom_forge_pop (&forge, &object);
    }

    // Popping the sequence frame writes its final size into its header.
    lv2_atom_forge_pop (&forge, &sequence);
}

ParameterValues LV2TestInstance::readOutput()
{
    auto& urids = mHost.mUrids;
    const auto object = urids.map (LV2_ATOM__Object), set = urids.map (LV2_PATCH__Set);
    const auto floatType = urids.map (LV2_ATOM__Float), uridType = urids.map (LV2_ATOM__URID);

    ParameterValues reported;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (mOutput.data());

    // Walks the sequence the plug-in wrote to mOutput; any event that is not a patch:Set object is
    // skipped.
    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != object)
            continue;

        const auto* body = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (body->body.otype != set)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (body, urids.map (LV2_PATCH__property), &property, urids.map (LV2_PATCH__value), &value, 0);

        // A Set whose property is not a URID or whose value is not a float makes the whole read
        // fail.
        if (property == nullptr || value == nullptr || property->type != uridType || value->type != floatType)
            throw std::runtime_error ("a patch:Set without a URID property and a float value");

        // Keyed by the property's URI. A later Set of the same property overwrites an earlier one.
        reported[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }

    return reported;
}

/** The key under which the plug-in stores its own state: the wrapper's "StateString" property. */
static bool isPluginChunkKey (UridMapper& urids, uint32_t key)
{
    const auto* name = urids.unmap (key);
    // Any key whose URI contains ":StateString" matches. A key the mapper never handed out does
    // not.
    return name != nullptr && std::string (name).find (":StateString") != std::string::npos;
}

LilvState* LV2TestInstance::saveState()
{
    // Port values come from mControls as floats, and symbols not in the map are skipped.
    const auto getPortValue = [] (const char* symbol, void* user, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& self = *static_cast<LV2TestInstance*> (user);
        const auto found = self.mControls.find (symbol);

        if (found == self.mControls.end())
            return nullptr;

        *size = sizeof (float);
        *type = self.mHost.mUrids.map (LV2_ATOM__Float);
        return &found->second;
    };

    // No directories are given, and only POD, portable properties are requested. The caller frees
    // the returned state with lilv_state_free.
    return lilv_state_new_from_instance (mHost.mPlugin, mInstance, &mHost.mUrids.mapFeature, nullptr, nullptr, nullptr,
                                         nullptr, getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                         mHost.mFeatures.data());
}

void LV2TestInstance::restoreState (const LilvState& state, bool withPortValues)
{
    const auto setPortValue = [] (const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
    {
        auto& self = *static_cast<LV2TestInstance*> (user);

        // Only known symbols with float-sized values are written; the value's type is not checked.
        if (const auto found = self.mControls.find (symbol); found != self.mControls.end() && size == sizeof (float))
            std::memcpy (&found->second, value, sizeof (float));
    };

    // The unary plus turns the capture-free lambda into a function pointer, so the conditional can
    // pick it or nullptr. With nullptr, lilv leaves the control values alone.
    lilv_state_restore (&state, mInstance, withPortValues ? +setPortValue : nullptr, this, 0, mHost.mFeatures.data());
}

std::string LV2TestInstance::savePluginChunk()
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (mInstance, LV2_STATE__interface));

    if (state == nullptr)
        throw std::runtime_error ("the plug-in has no state interface");

    struct Stored
    {
        UridMapper& urids;
        std::string text;
    } stored { mHost.mUrids, {} };

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) -> LV2_State_Status
    {
        auto& self = *static_cast<Stored*> (handle);

        // Keeps only a String stored under the StateString key. Every other property is
        // acknowledged and dropped, and if several match, the last one wins.
        if (type == self.urids.map (LV2_ATOM__String) && isPluginChunkKey (self.urids, key))
            self.text.assign (static_cast<const char*> (value), ::strnlen (static_cast<const char*> (value), size));

        return LV2_STATE_SUCCESS;
    };

    state->save (lilv_instance_get_handle (mInstance), store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, mHost.mFeatures.data());
    // Empty when the plug-in stored no matching property.
    return stored.text;
}

void LV2TestInstance::restorePluginChunk (const std::string& chunk)
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (mInstance, LV2_STATE__interface));

    if (state == nullptr)
        throw std::runtime_error ("the plug-in has no state interface");

    struct Stored
    {
        UridMapper& urids;
        const std::string& text;
    } stored { mHost.mUrids, chunk };

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& self = *static_cast<Stored*> (handle);

        // Any key other than the StateString key is answered with nullptr.
        if (! isPluginChunkKey (self.urids, key))
            return nullptr;

        *size = self.text.size() + 1;
        *type = self.urids.map (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return self.text.c_str();
    };

    // stored refers to chunk, which outlives this call, since restore returns before the function
    // does.
    state->restore (lilv_instance_get_handle (mInstance), retrieve, &stored, 0, mHost.mFeatures.data());
}

std::unique_ptr<LV2TestUi> LV2TestInstance::openUi (int x, int y)
{
    // x and y are the window's screen position, which drag later adds to its coordinates.
    return std::make_unique<LV2TestUi> (*this, x, y);
}

//==============================================================================
struct LV2TestUi::XDisplayHolder
{
    // Both stay zero until the constructor opens the display and creates the window.
    Display* display = nullptr;
    Window window = 0;
};

LV2TestUi::LV2TestUi (LV2TestInstance& instance, int x, int y)
    : mInstance (instance),
      mX (std::make_unique<XDisplayHolder>()),
      mX0 (x),
      mY0 (y)
{
    auto& host = instance.mHost;
    LilvUIs* uis = lilv_plugin_get_uis (host.mPlugin);

    if (uis == nullptr || lilv_uis_size (uis) == 0)
    {
        lilv_uis_free (uis);
        throw std::runtime_error ("the plug-in declares no UI");
    }

    // Only the first UI the plug-in declares is used.
    const auto* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    char* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
    char* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
    const std::string uiUri = lilv_node_as_uri (lilv_ui_get_uri (ui));
    lilv_uis_free (uis);

    mLibrary = dlopen (binary, RTLD_NOW);
    const auto descriptorFunction = mLibrary != nullptr ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (mLibrary, "lv2ui_descriptor")) : nullptr;

    // Walks descriptor indexes until one matches the UI's URI or the library returns null.
    for (uint32_t i = 0; descriptorFunction != nullptr && mDescriptor == nullptr; ++i)
    {
        const auto* descriptor = descriptorFunction (i);

        if (descriptor == nullptr)
            break;

        if (uiUri == descriptor->URI)
            mDescriptor = descriptor;
    }

    mX->display = XOpenDisplay (nullptr);

    if (mDescriptor == nullptr || mX->display == nullptr)
    {
        lilv_free (binary);
        lilv_free (bundle);
        throw std::runtime_error ("cannot load the UI, or no X display");
    }

    // The window is the UI's parent, placed at x, y. XSync makes it exist on the server before the
    // UI embeds into it.
    mX->window = XCreateSimpleWindow (mX->display, DefaultRootWindow (mX->display), x, y, 746, 431, 0, 0, 0);
    XMapWindow (mX->display, mX->window);
    XSync (mX->display, False);

    // mTouch is a member, so its address stays valid after the constructor, whenever the UI calls
    // touch.
    mTouch.handle = this;
    mTouch.touch = [] (LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
    {
        // Grabbing records touchBegin and releasing records touchEnd, with the port and a value of
        // 0.
        static_cast<LV2TestUi*> (handle)->mMessages.push_back ({ grabbed ? Message::touchBegin : Message::touchEnd, port, 0.0f });
    };

    LV2_Feature parent { LV2_UI__parent, reinterpret_cast<void*> (mX->window) };
    // Gives the UI the running instance's handle directly.
    LV2_Feature instanceAccess { "http://lv2plug.in/ns/ext/instance-access", lilv_instance_get_handle (instance.mInstance) };
    LV2_Feature touch { LV2_UI__touch, &mTouch };
    LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    std::vector<const LV2_Feature*> features { &host.mMapFeature, &host.mUnmapFeature, &host.mOptionsFeature,
                                               &parent, &instanceAccess, &touch, &idleFeature, nullptr };

    const auto write = [] (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        // Only plain float port writes (format 0) are recorded; writes in any other format are
        // dropped.
        if (format == 0 && size == sizeof (float))
            static_cast<LV2TestUi*> (controller)->mMessages.push_back ({ Message::write, port, *static_cast<const float*> (buffer) });
    };

    LV2UI_Widget widget = nullptr;
    mHandle = mDescriptor->instantiate (mDescriptor, lilv_node_as_uri (lilv_plugin_get_uri (host.mPlugin)), bundle, write, this, &widget, features.data());
    lilv_free (binary);
    lilv_free (bundle);

    // The idle interface is taken only when the UI instantiated. Without it, idle just sleeps.
    if (mHandle != nullptr && mDescriptor->extension_data != nullptr)
        mIdle = static_cast<const LV2UI_Idle_Interface*> (mDescriptor->extension_data (LV2_UI__idleInterface));
}

LV2TestUi::~LV2TestUi()
{
    // cleanup runs only for a UI that instantiated. The window and display are released
    // afterwards.
    if (mHandle != nullptr)
        mDescriptor->cleanup (mHandle);

    if (mX->display != nullptr)
    {
        XDestroyWindow (mX->display, mX->window);
        XCloseDisplay (mX->display);
    }

    // The library stays loaded: the plug-in instance runs from it.
}

void LV2TestUi::idle (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    // Runs at least once, even for 0 ms, calling the UI's idle about every 16 ms: idle (50) makes
    // about four calls.
    do
    {
        if (mIdle != nullptr)
            mIdle->idle (mHandle);

        std::this_thread::sleep_for (std::chrono::milliseconds (16));
    } while (std::chrono::steady_clock::now() < end);
}

void LV2TestUi::drag (int x, int y, int dx, int dy)
{
    auto* display = mX->display;
    const int screen = DefaultScreen (display);
    constexpr int steps = 8;

    // Coordinates are relative to the window's requested position mX0, mY0.
    XTestFakeMotionEvent (display, screen, mX0 + x, mY0 + y, CurrentTime);
    XFlush (display);
    // The pauses between steps give the UI time to handle each event.
    idle (300);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
    idle (100);

    for (int i = 1; i <= steps; ++i)
    {
        // Integer steps toward the end point: dx = 10 moves by 1, 2, 3, 5, 6, 7, 8 and 10 pixels,
        // ending exactly at x + dx.
        XTestFakeMotionEvent (display, screen, mX0 + x + dx * i / steps, mY0 + y + dy * i / steps, CurrentTime);
        XFlush (display);
        idle (50);
    }

    // Releasing the button ends the drag, after the pointer has reached x + dx, y + dy.
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    idle (200);
}

bool LV2TestUi::idleUntil (Message::Kind kind, int milliseconds)
{
    const auto sent = [&] { return std::any_of (mMessages.begin(), mMessages.end(), [&] (const Message& m) { return m.kind == kind; }); };

    // Waiting is counted in 50 ms steps, not by the clock. Messages stay queued, so a kind already
    // sent returns true at once.
    for (int waited = 0; ! sent() && waited < milliseconds; waited += 50)
        idle (50);

    return sent();
}

std::vector<LV2TestUi::Message> LV2TestUi::takeMessages()
{
    // Returns every message so far and leaves the queue empty.
    return std::exchange (mMessages, {});
}
} // namespace orveltest
