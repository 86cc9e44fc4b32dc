// The plug-in's parameters as LV2 input control ports. Included by the build's copy of JUCE's
// LV2 wrapper (juce-patches/08-lv2-parameters-as-control-ports.patch) inside its namespace,
// after its Ports class: it uses the wrapper's ParameterStorage, PortIndices and PortKind, and
// includes nothing itself (the patch includes parameters/ZELParameterPortUnits.h and
// parameters/ZELParameter.h at the file's top).
//
// JUCE 7.0.5 offers the parameters to LV2 hosts only as patch:writable properties, set and
// reported through patch:Set messages. Ardour 7 builds a generic control for such a property
// that holds Ardour's own copy of the value: it starts at 0 (not at lv2:default), only Ardour
// writes it, the plug-in's patch:Set of a float value never reaches it (Ardour's generic editor
// follows only path properties), and the session does not save it. So Ardour showed 0 for every
// parameter and could record no automation from the plug-in's editor, while jalv, which applies
// every patch:Set it receives, followed. Every LV2 host follows control ports: the host owns the
// value and starts it at lv2:default, the plug-in reads it before each block, and the plug-in's
// own editor reports its changes through the UI's port writes, with ui:touch around a gesture.

// The parameters are control ports, so they are no longer declared or reported as properties:
// a host would show each parameter twice.
constexpr bool parametersAreAlsoPatchProperties = false;

/** A parameter's port: its value in the unit the editor shows it in (ZELParameterPortUnits:
    hertz, decibels, per cent), with that unit, range and default declared in dsp.ttl, so that a
    host's generic controls show what the editor shows. Another kind of parameter keeps what the
    wrapper's patch:Set messages carried: the real value of a ranged parameter, else the
    normalised one. */
struct ParameterPortRange
{
    explicit ParameterPortRange (const AudioProcessorParameter& p)
        : orvel (dynamic_cast<const ::ZELParameter*> (&p)),
          // Only another kind of parameter needs it: a cast that fails walks the whole hierarchy.
          ranged (orvel == nullptr ? dynamic_cast<const RangedAudioParameter*> (&p) : nullptr),
          description (orvel != nullptr ? ZELParameterPortUnits::describe (*orvel) : describeOther (p, ranged)) {}

    float minimum() const { return description.minimum; }
    float maximum() const { return description.maximum; }
    float defaultValue() const { return description.defaultValue; }
    const char* lv2Unit() const { return description.lv2Unit; }
    bool isLogarithmic() const { return description.logarithmic; }

    float fromNormalised (float v) const
    {
        if (orvel != nullptr)
            return ZELParameterPortUnits::toPortValue (*orvel, v);

        return ranged != nullptr ? ranged->convertFrom0to1 (v) : v;
    }

    /** What ParameterStorage::setValueFromHost takes for a finite port value, which acts as the
        nearest end of the range when outside it: the real value of a ranged parameter (the
        storage converts it), else the normalised one. */
    float toStorageValue (float portValue) const
    {
        const auto clamped = jlimit (minimum(), maximum(), portValue);
        return orvel != nullptr ? ZELParameterPortUnits::toNormalised (*orvel, clamped) : clamped;
    }

private:
    static ZELParameterPortUnits::Description describeOther (const AudioProcessorParameter& p, const RangedAudioParameter* r)
    {
        if (r == nullptr)
            return { nullptr, 0.0f, 1.0f, p.getDefaultValue(), false };

        return { nullptr, r->getNormalisableRange().start, r->getNormalisableRange().end, r->convertFrom0to1 (r->getDefaultValue()), false };
    }

    const ::ZELParameter* orvel;
    const RangedAudioParameter* ranged;
    const ZELParameterPortUnits::Description description;
};

static int getFirstParameterPortIndex (const PortIndices& indices)
{
    return indices.getPortIndexFor (PortKind::enabledInput) + 1;
}

static int getParameterPortIndex (const AudioProcessor& processor, const AudioProcessorParameter& parameter)
{
    const PortIndices indices (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    return getFirstParameterPortIndex (indices) + parameter.getParameterIndex();
}

/** A port symbol is a C identifier; a parameter id that is one stays as it is. */
static String getParameterPortSymbol (const AudioProcessorParameter& parameter)
{
    String symbol;

    for (const auto character : LegacyAudioParameter::getParamID (&parameter, false))
        symbol << String::charToString (CharacterFunctions::isLetterOrDigit (character) && character < 128 ? character : (juce_wchar) '_');

    return symbol.isEmpty() || CharacterFunctions::isDigit (symbol[0]) ? "p_" + symbol : symbol;
}

//==============================================================================
/** The parameters' input control ports of one plug-in instance.

    Threads: connect and applyHostValues run on the host's audio thread (connect_port may also
    come from the thread that instantiates); adoptHostValuesAtTheNextBlock on the thread that
    restores a state; getHostValue and isApplyingOnThisThread on any thread (atomics). */
class ParameterPorts
{
public:
    /** The mark of a state saved since the ports hold the editor's units. A state without it was
        saved when they held normalised values. */
    static constexpr int32_t portUnitsVersion = 1;

    /** Each port takes its parameter's URID from the storage, which mapped the same URI. */
    ParameterPorts (AudioProcessor& processorIn, const ParameterStorage& storage, const PortIndices& indices)
        : processor (processorIn),
          legacyParameters (processorIn, false),
          firstPort ((uint32_t) getFirstParameterPortIndex (indices)),
          ports ((size_t) legacyParameters.size())
    {
        for (int i = 0; i < legacyParameters.size(); ++i)
        {
            auto& parameter = *legacyParameters.getParamForIndex (i);
            auto& port = ports[(size_t) i];
            port.urid = storage.getUrid ((size_t) i);
            port.hostValue.store (ParameterPortRange (parameter).fromNormalised (parameter.getValue()));
        }
    }

    /** True when the port is one of the parameters'. */
    bool connect (uint32_t port, void* data)
    {
        if (port < firstPort || port - firstPort >= ports.size())
            return false;

        // The check before each block compares the port's value with the one it saw last, so
        // another buffer needs nothing more (hosts may connect every port before every block).
        const auto index = port - firstPort;
        ports[index].data = static_cast<const float*> (data);
        portData[index] = ports[index].data;
        return true;
    }

    /** Before each block: applies every port whose value the host changed since the last block.
        Only a change is applied, so that a port the host has not yet brought up to date never
        undoes a change made in the plug-in (in its editor, or by a state it restored). */
    void applyHostValues (ParameterStorage& storage)
    {
        if (adoptAtNextBlock.load (std::memory_order_relaxed) && adoptAtNextBlock.exchange (false))
            adoptHostValues();

        // Hosts leave most ports alone block after block: a port holding the bits it held at the
        // last block gets the same answer as then (hostValue changes only here and in
        // adoptHostValues, which forgets the bits), so only a port whose bits moved is looked at.
        bool applying = false;
        const auto numPorts = portData.size();
        const float* const* data = portData.data(); // locals: the calls below cannot move them
        uint32_t* seen = seenBits.data();

        for (size_t i = 0; i < numPorts; ++i)
        {
            if (data[i] == nullptr)
                continue;

            const auto bits = readBits (data[i]);

            if (bits == seen[i])
                continue;

            seen[i] = bits;
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            auto& port = ports[i];

            if (! std::isfinite (value) || isSameValue (value, port.hostValue.load (std::memory_order_relaxed)))
                continue;

            if (! applying)
            {
                applying = true;
                applyingThread.store (Thread::getCurrentThreadId());
            }

            const ParameterPortRange range (*legacyParameters.getParamForIndex ((int) i));
            port.hostValue.store (value);
            storage.setValueFromHost (port.urid, range.toStorageValue (value));
        }

        if (applying)
            applyingThread.store (nullptr);
    }

    /** After a state saved when the ports held normalised values: the host that saved it sets the
        ports to those values as it loads the session, before or after the restore. Read in the
        editor's units they would undo the restored state (Cutoff 0.699 acting as 20 Hz), so the
        ports' values at the next block become the baseline, and only a later change of a port
        reaches the plug-in. */
    void adoptHostValuesAtTheNextBlock() noexcept { adoptAtNextBlock.store (true); }

    /** True on the thread that is applying the host's values: a change seen there is the host's. */
    bool isApplyingOnThisThread() const noexcept { return applyingThread.load() == Thread::getCurrentThreadId(); }

    /** The value the host last gave the parameter's port (the instance's own until then). */
    float getHostValue (int index) const noexcept { return ports[(size_t) index].hostValue.load(); }

    uint32_t getPortIndex (int index) const noexcept { return firstPort + (uint32_t) index; }
    int size() const noexcept { return (int) ports.size(); }
    AudioProcessor& getProcessor() const noexcept { return processor; }
    AudioProcessorParameter& getParameter (int index) const { return *legacyParameters.getParamForIndex (index); }

private:
    void adoptHostValues() noexcept
    {
        for (auto& port : ports)
            if (port.data != nullptr && std::isfinite (*port.data))
                port.hostValue.store (*port.data);

        forgetSeenValues();
    }

    static uint32_t readBits (const float* data) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, data, sizeof (bits));
        return bits;
    }

    /** The next block looks at every port again. The mark is a NaN: a port holding exactly
        those bits is skipped, as a non-finite value is anyway. */
    void forgetSeenValues() noexcept
    {
        for (size_t i = 0; i < ports.size(); ++i)
        {
            portData[i] = ports[i].data;
            seenBits[i] = notSeen;
        }
    }

    static constexpr uint32_t notSeen = 0x7fc0dead;

    /** dsp.ttl holds a default to six digits: a port at its declared default is at the
        parameter's own default, not a change (else a state restored before the first block
        would lose such a parameter to the rounded default). */
    static bool isSameValue (float a, float b) noexcept
    {
        return std::abs (a - b) <= 1.0e-6f * jmax (1.0f, std::abs (b));
    }

    struct Port
    {
        LV2_URID urid = 0;
        const float* data = nullptr;
        std::atomic<float> hostValue { 0.0f };
    };

    AudioProcessor& processor;
    const LegacyAudioParametersWrapper legacyParameters;
    const uint32_t firstPort;
    std::vector<Port> ports;
    // The ports' pointers and the bits each held at the last block, side by side for the check
    // before each block (audio thread only; connect_port comes between blocks).
    std::vector<const float*> portData = std::vector<const float*> (ports.size(), nullptr);
    std::vector<uint32_t> seenBits = std::vector<uint32_t> (ports.size(), notSeen);
    std::atomic<Thread::ThreadID> applyingThread { nullptr };
    std::atomic<bool> adoptAtNextBlock { false };

    JUCE_DECLARE_NON_COPYABLE (ParameterPorts)
};

//==============================================================================
/** Tells the host of every parameter change that did not come from the host (the editor's, a
    preset's, a restored state's) through the UI's port writes, and of the editor's gestures
    through ui:touch when the host offers it, so that its controls follow and its automation
    records them.

    Threads: the parameter callbacks come on any thread and only raise flags (lock-free); flush
    runs on the UI thread, from the host's idle call, the only thread that may write ports. */
class HostParameterWriter : private AudioProcessorListener
{
public:
    HostParameterWriter (ParameterPorts& portsIn, LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn, const LV2UI_Touch* touchIn)
        : ports (portsIn),
          write (writeIn),
          controller (controllerIn),
          touch (touchIn),
          changes ((size_t) portsIn.size()),
          touching ((size_t) portsIn.size(), false),
          endsHeldBack ((size_t) portsIn.size(), false)
    {
        ports.getProcessor().addListener (this);
    }

    ~HostParameterWriter() override
    {
        ports.getProcessor().removeListener (this);
        flush();
        flush();

        // A gesture the editor leaves open would keep the host's control held.
        for (size_t i = 0; i < touching.size(); ++i)
            if (touching[i])
                sendTouch ((int) i, false);
    }

    void flush()
    {
        // A gesture's end held back at the last call goes out now: the host has had the
        // gesture's last value while the control was still touched (Ardour applies a written
        // value in its next audio cycle, but ends the touch at once, so an end sent together
        // with the last value would leave that value out of the automation it records).
        for (size_t i = 0; i < endsHeldBack.size(); ++i)
        {
            if (endsHeldBack[i])
            {
                endsHeldBack[i] = false;
                sendTouch ((int) i, false);
            }
        }

        changes.ifSet ([this] (size_t i, float, uint32_t bits)
        {
            const auto index = (int) i;
            const bool began = (bits & gestureBegan) != 0, ended = (bits & gestureEnded) != 0;

            // Both in one idle period: an open gesture ended before the next one began.
            const bool endFirst = began && ended && touching[i];

            if (endFirst)
                sendTouch (index, false);
            else if (began)
                sendTouch (index, true);

            const bool wrote = (bits & valueChanged) != 0 && sendValue (index);

            if (endFirst)
                sendTouch (index, true);
            else if (ended && wrote)
                endsHeldBack[i] = true;
            else if (ended)
                sendTouch (index, false);
        });
    }

private:
    static constexpr uint32_t valueChanged = 1 << 0, gestureBegan = 1 << 1, gestureEnded = 1 << 2;

    /** True when the value went to the host (it differs from the host's). */
    bool sendValue (int index)
    {
        auto& parameter = ports.getParameter (index);
        const auto value = ParameterPortRange (parameter).fromNormalised (parameter.getValue());

        if (value == ports.getHostValue (index))
            return false;

        write (controller, ports.getPortIndex (index), sizeof (float), 0, &value);
        return true;
    }

    void sendTouch (int index, bool grabbed)
    {
        touching[(size_t) index] = grabbed;

        if (touch != nullptr && touch->touch != nullptr)
            touch->touch (touch->handle, ports.getPortIndex (index), grabbed);
    }

    void raise (int index, uint32_t bits)
    {
        if (isPositiveAndBelow (index, ports.size()) && ! ports.isApplyingOnThisThread())
            changes.setBits ((size_t) index, bits);
    }

    void audioProcessorParameterChanged (AudioProcessor*, int index, float) override { raise (index, valueChanged); }
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int index) override { raise (index, gestureBegan); }
    void audioProcessorParameterChangeGestureEnd (AudioProcessor*, int index) override { raise (index, gestureEnded); }
    void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override {}

    ParameterPorts& ports;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
    const LV2UI_Touch* const touch;
    FlaggedFloatCache<3> changes;
    std::vector<bool> touching, endsHeldBack;

    JUCE_DECLARE_NON_COPYABLE (HostParameterWriter)
};
