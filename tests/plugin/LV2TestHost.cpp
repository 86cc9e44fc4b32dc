#include "tests/plugin/LV2TestHost.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cstring>
#include <stdexcept>

// The LV2 headers JUCE carries, and the iteration macros this file expands, declare with
// redundant parentheses.
#pragma GCC diagnostic ignored "-Wparentheses"

namespace orveltest
{
LV2_URID UridMapper::map (const char* uri)
{
    const std::lock_guard<std::mutex> lock (mLock);

    if (const auto found = mIds.find (uri); found != mIds.end())
        return found->second;

    mUris.emplace_back (uri);
    return mIds[uri] = (LV2_URID) mUris.size();
}

const char* UridMapper::unmap (LV2_URID urid) const
{
    const std::lock_guard<std::mutex> lock (mLock);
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

    mPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (mWorld), uri (pluginUri.c_str()));

    mOptions = {
        { LV2_OPTIONS_INSTANCE, 0, mUrids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          mUrids.map (LV2_ATOM__Int), &mMaxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    mMapFeature = { LV2_URID__map, &mUrids.mapFeature };
    mUnmapFeature = { LV2_URID__unmap, &mUrids.unmapFeature };
    mOptionsFeature = { LV2_OPTIONS__options, mOptions.data() };
    mBoundedBlockFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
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
    return mNodes.emplace_back (lilv_new_uri (mWorld, text));
}

ParameterValues LV2TestHost::getDeclaredDefaults() const
{
    ParameterValues defaults;
    LilvNode* writable = lilv_new_uri (mWorld, LV2_PATCH__writable);
    LilvNode* defaultValue = lilv_new_uri (mWorld, LV2_CORE__default);

    LilvNodes* parameters = lilv_plugin_get_value (mPlugin, writable);

    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* parameter = lilv_nodes_get (parameters, i);
        LilvNode* value = lilv_world_get (mWorld, parameter, defaultValue, nullptr);
        defaults[lilv_node_as_uri (parameter)] = value != nullptr ? lilv_node_as_float (value) : -1.0f;
        lilv_node_free (value);
    }

    lilv_nodes_free (parameters);
    lilv_node_free (defaultValue);
    lilv_node_free (writable);
    return defaults;
}

std::unique_ptr<LV2TestInstance> LV2TestHost::instantiate (double sampleRate)
{
    auto* instance = lilv_plugin_instantiate (mPlugin, sampleRate, mFeatures.data());
    return instance != nullptr ? std::make_unique<LV2TestInstance> (*this, instance) : nullptr;
}

//==============================================================================
LV2TestInstance::LV2TestInstance (LV2TestHost& host, LilvInstance* instance)
    : mHost (host), mInstance (instance)
{
    constexpr size_t atomBytes = 65536;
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
            auto& buffer = mAudio.emplace_back (LV2TestHost::maxBlockLength, 0.0f);
            lilv_instance_connect_port (mInstance, index, buffer.data());
        }
        else if (lilv_port_is_a (plugin, port, controlPort))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            auto& value = mControls[lilv_node_as_string (lilv_port_get_symbol (plugin, port))];
            value = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (mInstance, index, &value);
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            lilv_instance_connect_port (mInstance, index, isInput ? mInput.data() : mOutput.data());
        }
    }

    lilv_instance_activate (mInstance);
}

LV2TestInstance::~LV2TestInstance()
{
    lilv_instance_deactivate (mInstance);
    lilv_instance_free (mInstance);
}

ParameterValues LV2TestInstance::run (const ParameterValues& valuesToSet)
{
    writeInput (valuesToSet);

    // The host offers the output buffer's whole capacity; the plug-in writes its sequence there.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (mOutput.data());
    output->atom.size = (uint32_t) (mOutput.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    output->atom.type = mHost.mUrids.map (LV2_ATOM__Chunk);

    lilv_instance_run (mInstance, 256);
    return readOutput();
}

void LV2TestInstance::writeInput (const ParameterValues& values)
{
    auto& urids = mHost.mUrids;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (mInput.data()), mInput.size() * sizeof (uint64_t));

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [parameter, value] : values)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, urids.map (parameter.c_str()));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
}

ParameterValues LV2TestInstance::readOutput()
{
    auto& urids = mHost.mUrids;
    const auto object = urids.map (LV2_ATOM__Object), set = urids.map (LV2_PATCH__Set);
    const auto floatType = urids.map (LV2_ATOM__Float), uridType = urids.map (LV2_ATOM__URID);

    ParameterValues reported;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (mOutput.data());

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

        if (property == nullptr || value == nullptr || property->type != uridType || value->type != floatType)
            throw std::runtime_error ("a patch:Set without a URID property and a float value");

        reported[urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }

    return reported;
}

LilvState* LV2TestInstance::saveState()
{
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

    return lilv_state_new_from_instance (mHost.mPlugin, mInstance, &mHost.mUrids.mapFeature, nullptr, nullptr, nullptr,
                                         nullptr, getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                         mHost.mFeatures.data());
}

void LV2TestInstance::restoreState (const LilvState& state)
{
    const auto setPortValue = [] (const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
    {
        auto& self = *static_cast<LV2TestInstance*> (user);

        if (const auto found = self.mControls.find (symbol); found != self.mControls.end() && size == sizeof (float))
            std::memcpy (&found->second, value, sizeof (float));
    };

    lilv_state_restore (&state, mInstance, setPortValue, this, 0, mHost.mFeatures.data());
}
} // namespace orveltest
