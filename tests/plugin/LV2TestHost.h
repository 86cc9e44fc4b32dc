#pragma once

#include <lilv/lilv.h>
// The LV2 headers JUCE carries declare with redundant parentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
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

/** Values by port symbol (parameters' input control ports) or by property URI (patch:Set). */
using ParameterValues = std::map<std::string, float>;

class LV2TestInstance;
class LV2TestUi;

/** A small LV2 host on lilv, the library jalv and Ardour use: it loads one bundle, reads what
    the plug-in declares and runs instances of it as those hosts do (the required features, one
    atom port each way, a value of its own for every input control port, state through the state
    interface), and shows the plug-in's X11 UI as they do (a parent window, instance access, port
    writes and ui:touch back to the host, idle calls). */
class LV2TestHost
{
public:
    LV2TestHost (const std::string& bundlePath, const std::string& pluginUri);
    ~LV2TestHost();

    bool hasPlugin() const { return mPlugin != nullptr; }

    /** What an input control port declares: its range, its unit (the local name in the LV2
        units extension: "hz", "db", "pc"; empty without one) and whether it is logarithmic. */
    struct PortDeclaration
    {
        float defaultValue = 0.0f, minimum = 0.0f, maximum = 0.0f;
        std::string unit;
        bool logarithmic = false;
    };

    /** The input control ports without a designation (the parameters), by symbol. */
    std::map<std::string, PortDeclaration> getDeclaredPorts() const;

    /** The same ports, each at its declared lv2:default. */
    ParameterValues getDeclaredDefaults() const;

    /** The properties the plug-in declares patch:writable. */
    std::vector<std::string> getWritableProperties() const;

    /** A port's index, by symbol; -1 when there is none. */
    int getPortIndex (const std::string& symbol) const;

    std::unique_ptr<LV2TestInstance> instantiate (double sampleRate);

    static constexpr uint32_t maxBlockLength = 512;

private:
    friend class LV2TestInstance;
    friend class LV2TestUi;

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

    /** Runs one block of silence after setting the given control ports (by symbol), and
        returns the values the plug-in reported as properties (patch:Set) during it. */
    ParameterValues run (const ParameterValues& portsToSet = {});

    /** Sets the given control ports (by symbol) without running a block. */
    void setControls (const ParameterValues& portsToSet);

    /** How runAudio connects the audio ports. */
    enum class AudioBuffers
    {
        separate,       // a buffer for every port
        shared,         // each input's buffer is its output's
        crossed,        // input 0 in output 1's buffer and input 1 in output 0's
        inputsMissing   // the inputs connected to nothing (null), the outputs to buffers of their own
    };

    /** Runs one block of a stereo input (both channels of the same length, at most
        maxBlockLength) with the audio ports connected as given, and returns the stereo output.
        The ports are connected to the instance's own buffers again afterwards. */
    std::vector<std::vector<float>> runAudio (const std::vector<std::vector<float>>& input, AudioBuffers buffers);

    /** A transport position the host sends as a time:Position object before each later block
        (none before this is called): its play speed, tempo and frame, in this order. */
    struct TimePosition
    {
        float speed = 1.0f;
        float beatsPerMinute = 120.0f;
        int64_t frame = 0;
    };

    /** From the next block on, every block carries this time:Position object. */
    void sendTimePosition (const TimePosition& position) { mTimePosition = position; mSendsTimePosition = true; }

    /** From the next block on, blocks carry no time:Position object. */
    void stopSendingTimePosition() { mSendsTimePosition = false; }

    /** The host's value of every input control port, by symbol. */
    const std::map<std::string, float>& getControls() const { return mControls; }

    /** The plug-in's state as a host saves it (port values included); free it with
        lilv_state_free. */
    LilvState* saveState();

    /** Restores a saved state the way a host does; without the port values, only the plug-in's
        own state is restored (the ports keep the host's values). */
    void restoreState (const LilvState& state, bool withPortValues = true);

    /** The plug-in's own state (what its state interface stores), as the chunk the processor
        reads. */
    std::string savePluginChunk();

    /** Restores the plug-in's own state from such a chunk, as a host restores a state an earlier
        build saved: the chunk is its only property. */
    void restorePluginChunk (const std::string& chunk);

    /** Opens the plug-in's UI in a window of its own at the given place on the X display. */
    std::unique_ptr<LV2TestUi> openUi (int x, int y);

private:
    friend class LV2TestUi;

    void writeInput();
    ParameterValues readOutput();

    LV2TestHost& mHost;
    LilvInstance* mInstance;
    std::vector<std::vector<float>> mAudio;
    std::vector<uint32_t> mAudioInputs, mAudioOutputs;   // port indices, in port order
    std::map<std::string, float> mControls;   // by port symbol; stable addresses
    std::vector<uint64_t> mInput, mOutput;    // atom sequences, 64-bit aligned
    TimePosition mTimePosition;
    bool mSendsTimePosition = false;
};

/** The plug-in's UI, shown the way jalv and Ardour show it. Everything here runs on the thread
    that opened it, which is the UI's thread (the plug-in's message thread while the UI exists). */
class LV2TestUi
{
public:
    /** A port write (format 0: a float) or a ui:touch the UI sent to the host, in order. */
    struct Message
    {
        enum Kind
        {
            write,
            touchBegin,
            touchEnd
        } kind;
        uint32_t port;
        float value;
    };

    LV2TestUi (LV2TestInstance& instance, int x, int y);
    ~LV2TestUi();

    bool isOpen() const { return mHandle != nullptr; }

    /** Gives the UI the host's idle calls for a while (about 60 a second). */
    void idle (int milliseconds);

    /** Drags with the left button (XTest), from a point of the UI by an offset, in steps, with
        idle calls between them. */
    void drag (int x, int y, int dx, int dy);

    /** Gives the UI idle calls until it sent a message of that kind (at most for a while). */
    bool idleUntil (Message::Kind kind, int milliseconds);

    std::vector<Message> takeMessages();

private:
    LV2TestInstance& mInstance;
    void* mLibrary = nullptr;
    const LV2UI_Descriptor* mDescriptor = nullptr;
    LV2UI_Handle mHandle = nullptr;
    const LV2UI_Idle_Interface* mIdle = nullptr;
    struct XDisplayHolder;
    std::unique_ptr<XDisplayHolder> mX;
    int mX0, mY0;
    LV2UI_Touch mTouch {};
    std::vector<Message> mMessages;
};
} // namespace orveltest
