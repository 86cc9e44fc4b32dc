#pragma once

#include <lilv/lilv.h>
// The LV2 headers JUCE carries declare with redundant parentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orveltest
{
/** urid:map and urid:unmap as a host gives them. The plug-in maps from more than one thread. */
class UridMapper
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMapper*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<UridMapper*> (h)->unmap (urid); } };

private:
    mutable std::mutex mLock;
    std::map<std::string, LV2_URID> mIds;
    std::deque<std::string> mUris;   // index urid - 1; a deque keeps every string where it is
};

/** Parameter values by parameter URI, as a host knows them. */
using ParameterValues = std::map<std::string, float>;

class LV2TestInstance;

/** A small LV2 host on lilv, the library jalv and Ardour use: it loads one bundle, reads what
    the plug-in declares and runs instances of it as those hosts do (the required features, one
    atom port each way, patch:Set messages for parameters, state through the state interface). */
class LV2TestHost
{
public:
    LV2TestHost (const std::string& bundlePath, const std::string& pluginUri);
    ~LV2TestHost();

    bool hasPlugin() const { return mPlugin != nullptr; }

    /** The parameters the plug-in declares writable, each at its declared lv2:default. */
    ParameterValues getDeclaredDefaults() const;

    std::unique_ptr<LV2TestInstance> instantiate (double sampleRate);

    static constexpr uint32_t maxBlockLength = 512;

private:
    friend class LV2TestInstance;

    LilvNode* uri (const char* text);

    LilvWorld* mWorld = nullptr;
    const LilvPlugin* mPlugin = nullptr;
    std::vector<LilvNode*> mNodes;
    UridMapper mUrids;

    int32_t mMaxBlockLength = (int32_t) maxBlockLength;
    std::vector<LV2_Options_Option> mOptions;
    LV2_Feature mMapFeature {}, mUnmapFeature {}, mOptionsFeature {}, mBoundedBlockFeature {};
    std::vector<const LV2_Feature*> mFeatures;
};

/** One running instance of the plug-in. */
class LV2TestInstance
{
public:
    LV2TestInstance (LV2TestHost& host, LilvInstance* instance);
    ~LV2TestInstance();

    /** Runs one block of silence, after sending the given parameter values, and returns the
        values the plug-in reported (patch:Set) during it. */
    ParameterValues run (const ParameterValues& valuesToSet = {});

    /** The plug-in's state as a host saves it; free it with lilv_state_free. */
    LilvState* saveState();
    void restoreState (const LilvState& state);

private:
    void writeInput (const ParameterValues& values);
    ParameterValues readOutput();

    LV2TestHost& mHost;
    LilvInstance* mInstance;
    std::vector<std::vector<float>> mAudio;
    std::map<std::string, float> mControls;   // by port symbol; stable addresses
    std::vector<uint64_t> mInput, mOutput;    // atom sequences, 64-bit aligned
};
} // namespace orveltest
