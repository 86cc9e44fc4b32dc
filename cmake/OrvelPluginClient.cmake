# JUCE's plug-in wrappers, built from a copy of JUCE's plug-in client with its Linux message
# thread changed: it leaves X alone, and it sleeps until there is something to do.
#
# On Linux the wrappers start a message thread of their own as soon as the host loads or
# instantiates the plug-in, and JUCE 7.0.5's thread opens the X display first thing (":0.0" when
# DISPLAY is unset). A host without an editor open then depends on an X server it never asked
# for: Xlib ends the whole host process when that server goes away, and renders on machines
# without a display try to reach one. The copy's message thread leaves X alone; the first editor
# opens the display instead (ZELDisplayConnection::openForEditor, platform/).
#
# Call orvel_use_patched_plugin_client() before juce_add_plugin and
# orvel_add_patched_plugin_client_includes(<format target>) for every wrapper target after it.

include(OrvelJuceCopies)

set(ORVEL_PLUGIN_CLIENT_DIR "${CMAKE_BINARY_DIR}/juce-plugin-client")

# orvel_replace_once(<variable> <find> <replacement> <what>): replaces the one occurrence of
# <find> in <variable>; fails the configure when the text is missing or found more than once.
function(orvel_replace_once variable find replacement what)
    string(FIND "${${variable}}" "${find}" first)
    string(FIND "${${variable}}" "${find}" last REVERSE)

    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "JUCE's LV2 wrapper no longer has exactly one place where ${what}: "
            "check what it does now and update ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()

    string(REPLACE "${find}" "${replacement}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

function(orvel_use_patched_plugin_client)
    get_target_property(modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(original "${modules}/juce_audio_plugin_client")
    set(copy "${ORVEL_PLUGIN_CLIENT_DIR}/juce_audio_plugin_client")
    set(thread_header "utility/juce_LinuxMessageThread.h")

    # Copied files keep their time stamps, so a second configure copies nothing; the patched
    # header is written only when its text changes, so nothing rebuilds needlessly.
    file(COPY "${original}" DESTINATION "${ORVEL_PLUGIN_CLIENT_DIR}"
        PATTERN "juce_LinuxMessageThread.h" EXCLUDE
        PATTERN "juce_LV2_Client.cpp" EXCLUDE
        PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE
        PATTERN "juce_StandaloneFilterApp.cpp" EXCLUDE
        PATTERN "juce_StandaloneFilterWindow.h" EXCLUDE)

    file(READ "${original}/${thread_header}" text)
    set(opens_display "        XWindowSystem::getInstance();\n")
    string(REPLACE "${opens_display}" "" patched "${text}")

    if(patched STREQUAL text)
        message(FATAL_ERROR "${original}/${thread_header} no longer opens the X display the way "
            "JUCE 7.0.5 does: check what its message thread does now and update ${CMAKE_CURRENT_LIST_FILE}")
    endif()

    # The thread also looked for messages every millisecond (a thousand wake-ups a second, about
    # 5 % of a core with no editor open). It now sleeps in the event loop's poll until a message
    # or an event arrives. Whatever stops it sets the exit flag first and then posts a message,
    # so that the thread wakes and sees the flag (once the quit message is posted, JUCE drops
    # every later one: the destructor sets the flag before it posts that).
    set(polls "            if (! dispatchNextMessageOnSystemQueue (true))\n                Thread::sleep (1);\n")
    set(blocks "            dispatchNextMessageOnSystemQueue (false);\n")
    set(stops "        signalThreadShouldExit();\n        stopThread (-1);\n")
    set(wakes_and_stops "        signalThreadShouldExit();\n        MessageManager::callAsync ([] {});\n        stopThread (-1);\n")
    set(quits "        MessageManager::getInstance()->stopDispatchLoop();\n        stop();\n")
    set(flags_and_quits "        signalThreadShouldExit();\n        MessageManager::getInstance()->stopDispatchLoop();\n        stop();\n")
    string(REPLACE "${polls}" "${blocks}" waits "${patched}")
    string(REPLACE "${stops}" "${wakes_and_stops}" woken "${waits}")
    string(REPLACE "${quits}" "${flags_and_quits}" flagged "${woken}")

    if(waits STREQUAL patched OR woken STREQUAL waits OR flagged STREQUAL woken)
        message(FATAL_ERROR "${original}/${thread_header} no longer polls and stops the way JUCE 7.0.5 does: "
            "check what its message thread does now and update ${CMAKE_CURRENT_LIST_FILE}")
    endif()

    set(patched "${flagged}")

    # The LV2 wrapper's ui.ttl, written when the plug-in has an editor, lists two names in the
    # wrong place: the feature ui:noUserResize as extension data and the extension data
    # opts:interface as a feature (lv2_validate: "Object not in range"). Both lines go; the
    # wrapper still answers for both at run time.
    set(lv2_client "LV2/juce_LV2_Client.cpp")
    file(READ "${original}/${lv2_client}" lv2_text)
    set(resize_as_extension [=[              "\t\tui:noUserResize ,\n" // resize and noUserResize are always present in the extension data array
]=])
    set(options_as_feature [=[              "\t\topts:interface ,\n"
              "\t\topts:options ;\n\n"]=])
    set(options_only [=[              "\t\topts:options ;\n\n"]=])
    string(REPLACE "${resize_as_extension}" "" lv2_without_resize "${lv2_text}")
    string(REPLACE "${options_as_feature}" "${options_only}" lv2_patched "${lv2_without_resize}")

    if(lv2_without_resize STREQUAL lv2_text OR lv2_patched STREQUAL lv2_without_resize)
        message(FATAL_ERROR "${original}/${lv2_client} no longer writes ui.ttl the way JUCE 7.0.5 does: "
            "check its lv2:extensionData and lv2:optionalFeature lists and update ${CMAKE_CURRENT_LIST_FILE}")
    endif()

    # A host's resize of the LV2 window reaches the editor at the host's size, not at the
    # editor's aspect ratio: constrained, a window of another shape cut off the content's right or
    # bottom edge. The editor fits its content inside whatever size it gets.
    set(lv2_resize_constrained [=[            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });]=])
    set(lv2_resize_as_given [=[            editor->setBounds (0, 0, localArea.getWidth(), localArea.getHeight());]=])
    string(REPLACE "${lv2_resize_constrained}" "${lv2_resize_as_given}" lv2_resize_patched "${lv2_patched}")

    if(lv2_resize_patched STREQUAL lv2_patched)
        message(FATAL_ERROR "${original}/${lv2_client} no longer sizes the editor on a host's resize the way "
            "JUCE 7.0.5 does: check LV2UIInstance::resized and update ${CMAKE_CURRENT_LIST_FILE}")
    endif()

    set(lv2_patched "${lv2_resize_patched}")

    # The parameters become LV2 input control ports (plugin/LV2ParameterPorts.h says why): the
    # wrapper declares a port for each instead of a patch:writable property, reads the ports before
    # every block, and its UI reports the editor's changes through port writes and ui:touch.
    set(ports_header "${CMAKE_SOURCE_DIR}/plugin/LV2ParameterPorts.h")
    orvel_replace_once(lv2_patched [=[class LV2PluginInstance : private AudioProcessorListener
]=] "#include \"${ports_header}\"\n\nclass LV2PluginInstance : private AudioProcessorListener\n"
        "the plug-in instance class begins")
    orvel_replace_once(lv2_patched [=[        ports.connect ((int) port, data);
]=] [=[        if (! parameterPorts.connect (port, data))
            ports.connect ((int) port, data);
]=] "a port is connected")
    orvel_replace_once(lv2_patched [=[    void activate() {}
]=] [=[    void activate() {}

    ParameterPorts& getParameterPorts() noexcept { return parameterPorts; }
]=] "the instance is activated")
    orvel_replace_once(lv2_patched [=[        processor->setNonRealtime (ports.isFreeWheeling());
]=] [=[        parameterPorts.applyHostValues (parameters);

        processor->setNonRealtime (ports.isFreeWheeling());
]=] "a block takes the host's input")
    orvel_replace_once(lv2_patched [=[            if (options.parameterValue)
]=] [=[            if (options.parameterValue && parametersAreAlsoPatchProperties)
]=] "a block reports parameter values")
    orvel_replace_once(lv2_patched [=[    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
]=] [=[    lv2_shared::PatchSetHelper patchSetHelper { mapFeature, JucePlugin_LV2URI };
    ParameterPorts parameterPorts { *processor, mapFeature, ports.indices };
]=] "the instance's members are declared")
    orvel_replace_once(lv2_patched [=[        if (legacyParameters.size() != 0)
]=] [=[        if (parametersAreAlsoPatchProperties && legacyParameters.size() != 0)
]=] "dsp.ttl lists the patch:writable parameters")
    orvel_replace_once(lv2_patched [=[            os << "plug:" << ParameterStorage::getIri (param) << "\n"
                  "\ta lv2:Parameter ;\n"
                  "\trdfs:label \"" << param.getName (1024) << "\" ;\n";
]=] [=[            os << "\t] , [\n"
                  "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                  "\t\tlv2:index " << getParameterPortIndex (proc, param) << " ;\n"
                  "\t\tlv2:symbol \"" << getParameterPortSymbol (param) << "\" ;\n"
                  "\t\tlv2:name \"" << param.getName (1024) << "\" ;\n";
]=] "dsp.ttl declares a parameter")
    orvel_replace_once(lv2_patched [=[            os << "\trdfs:range atom:Float ;\n";
]=] "" "dsp.ttl gives a parameter's type")
    orvel_replace_once(lv2_patched [=[            os << " .\n\n";
        };

        visitAllParameters (groupsAndSymbols, parameterVisitor);
]=] [=[            os << " ;\n";
        };
]=] "dsp.ttl ends a parameter")
    orvel_replace_once(lv2_patched [=[              "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n"
              "\t] ;\n"
              "\topts:supportedOption\n"
]=] [=[              "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n";

        visitAllParameters (groupsAndSymbols, parameterVisitor);

        os << "\t] ;\n"
              "\topts:supportedOption\n"
]=] "dsp.ttl ends the port list")
    orvel_replace_once(lv2_patched [=[                   Optional<float> scaleFactorIn)
]=] [=[                   Optional<float> scaleFactorIn,
                   const LV2UI_Touch* touchFeatureIn)
]=] "the UI is constructed")
    orvel_replace_once(lv2_patched [=[          editor (plugin->createEditor())
]=] [=[          editor (plugin->createEditor()),
          hostWriter (plugin->getParameterPorts(), writeFunctionIn, controllerIn, touchFeatureIn)
]=] "the UI creates its editor")
    orvel_replace_once(lv2_patched [=[    std::unique_ptr<AudioProcessorEditor> editor;
]=] [=[    std::unique_ptr<AudioProcessorEditor> editor;
    HostParameterWriter hostWriter;
]=] "the UI's members are declared")
    orvel_replace_once(lv2_patched [=[        messageThread->processPendingEvents();
]=] [=[        messageThread->processPendingEvents();
        hostWriter.flush();
]=] "the UI handles the host's idle call")
    orvel_replace_once(lv2_patched [=[            auto* resizeFeature = findMatchingFeatureData<const LV2UI_Resize*> (features, LV2_UI__resize);
]=] [=[            auto* resizeFeature = findMatchingFeatureData<const LV2UI_Resize*> (features, LV2_UI__resize);
            const auto* touchFeature = findMatchingFeatureData<const LV2UI_Touch*> (features, LV2_UI__touch);
]=] "the UI finds the host's features")
    orvel_replace_once(lv2_patched [=[                                       scaleFactor };
]=] [=[                                       scaleFactor,
                                       touchFeature };
]=] "the UI is instantiated")

    # Ardour 7 grows its LV2 plug-in window when the editor asks for more room (ui:resize) but never
    # shrinks it: the socket it holds the editor in gave the editor its old size back, so smaller
    # sizes from the settings menu snapped back (and were stored), or the editor sat in a corner of
    # a window too large for it. In Ardour the UI now brings the host's window to its minimum size
    # after each request, which GTK keeps at what the window's content asks for
    # (platform/ZELHostWindowFit.h). Dragging the window still resizes the editor.
    orvel_replace_once(lv2_patched "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n"
        "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n#include \"platform/ZELHostWindowFit.h\"\n"
        "the wrapper includes its common LV2 header")
    orvel_replace_once(lv2_patched [=[    bool hostRequestedResize = false;
]=] [=[    bool hostRequestedResize = false;
    const bool fitsHostWindow = PluginHostType().isArdour();
    ZELHostWindowFit hostWindowFit;
]=] "the UI's resize flag is declared")
    orvel_replace_once(lv2_patched [=[        if (auto* fn = resizeFeature->ui_resize)
            fn (resizeFeature->handle, bounds.getWidth(), bounds.getHeight());
]=] [=[        if (auto* fn = resizeFeature->ui_resize)
        {
            fn (resizeFeature->handle, bounds.getWidth(), bounds.getHeight());

            if (fitsHostWindow)
                hostWindowFit.sizeRequested();
        }
]=] "the UI asks the host for its size")
    orvel_replace_once(lv2_patched [=[        hostWriter.flush();
]=] [=[        hostWriter.flush();
        hostWindowFit.idle (getPeer());
]=] "the UI's idle call reports parameter changes")

    # Saved states reach the LV2 wrapper as text from a host's session: see orvel_patch_lv2_state.
    orvel_patch_lv2_state(lv2_patched)

    file(WRITE "${CMAKE_BINARY_DIR}/juce-lv2-client.cpp.in" "${lv2_patched}")
    configure_file("${CMAKE_BINARY_DIR}/juce-lv2-client.cpp.in" "${copy}/${lv2_client}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${lv2_client}")

    # Ardour 7 answers a resizable VST3 view's resizeView by resizing its window, but its socket
    # keeps asking GTK for the size the window first opened at, so a smaller size from the
    # settings menu snapped back at once (and was stored). It takes the asked size as the socket's
    # request only from a view that says it cannot resize. So, in Ardour, the editor asks twice:
    # first while the view answers that it cannot resize (the request shrinks), then as JUCE does
    # (the window follows). Dragging the window still resizes the view.
    set(vst3_wrapper "VST3/juce_VST3_Wrapper.cpp")
    file(READ "${original}/${vst3_wrapper}" vst3_text)
    set(vst3_can_resize [=[        tresult PLUGIN_API canResize() override
        {
]=])
    set(vst3_can_resize_for_ardour [=[        // Set while the editor asks the host for a size (resizeHostWindow); message thread.
        static inline bool askingHostForSize = false;

        tresult PLUGIN_API canResize() override
        {
            if (askingHostForSize && getHostType().isArdour())
                return kResultFalse;

]=])
    set(vst3_asks_host [=[                            const ScopedValueSetter<bool> resizingParentSetter (resizingParent, true);
                            owner.plugFrame->resizeView (&owner, &newSize);
]=])
    set(vst3_asks_host_flagged [=[                            const ScopedValueSetter<bool> resizingParentSetter (resizingParent, true);

                            if (getHostType().isArdour())
                            {
                                const ScopedValueSetter<bool> askingHostSetter (askingHostForSize, true);
                                owner.plugFrame->resizeView (&owner, &newSize);
                            }

                            owner.plugFrame->resizeView (&owner, &newSize);
]=])
    string(REPLACE "${vst3_can_resize}" "${vst3_can_resize_for_ardour}" vst3_can_resize_patched "${vst3_text}")
    string(REPLACE "${vst3_asks_host}" "${vst3_asks_host_flagged}" vst3_patched "${vst3_can_resize_patched}")

    if(vst3_can_resize_patched STREQUAL vst3_text OR vst3_patched STREQUAL vst3_can_resize_patched)
        message(FATAL_ERROR "${original}/${vst3_wrapper} no longer answers canResize the way JUCE 7.0.5 does: "
            "check JuceVST3Editor::canResize and resizeHostWindow and update ${CMAKE_CURRENT_LIST_FILE}")
    endif()


    file(WRITE "${CMAKE_BINARY_DIR}/juce-plugin-client.h.in" "${patched}")
    configure_file("${CMAKE_BINARY_DIR}/juce-plugin-client.h.in" "${copy}/${thread_header}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${thread_header}")

    # The state patch takes the wrapper's text as the resize patch left it and writes the copy.
    orvel_patch_vst3_state("${original}" "${copy}" "${vst3_patched}")
    orvel_patch_standalone_settings("${original}" "${copy}")

    # Every wrapper kind compiles its sources from the copy.
    foreach(kind IN ITEMS VST3 LV2 Standalone)
        get_target_property(sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
        set_target_properties(juce_audio_plugin_client_${kind} PROPERTIES INTERFACE_SOURCES "${sources}")
    endforeach()
endfunction()

# The LV2 wrapper includes the message thread as <juce_audio_plugin_client/...>: the copy must
# come before JUCE's own modules folder.
function(orvel_add_patched_plugin_client_includes target)
    target_include_directories(${target} BEFORE PRIVATE "${ORVEL_PLUGIN_CLIENT_DIR}")
endfunction()

# The VST3 wrapper's state. JUCE 7.0.5 trusts the sizes a saved component state carries: the
# 64-bit size in front of the trailing "JUCEPrivateData" marker is subtracted from the state's
# size without a bound (a damaged session crashes the host reading far outside the state), the
# private data is read by ValueTree::readFromData, which reserves room for any child count and
# allocates any value length it reads, and the host's stream is read into one buffer of up to
# 100 MB, each read starting over at the buffer's start. Now every size is checked against the
# bytes present before anything is read or allocated (ZELWrapperStateReader), a damaged state
# is refused with one log line and changes nothing, and the calls that carry a state stop
# whatever is thrown inside them at the wrapper's edge instead of letting it into the host.
function(orvel_patch_vst3_state original copy text)
    set(file "VST3/juce_VST3_Wrapper.cpp")
    set(where "${original}/${file}")

    orvel_juce_replace_text(text
        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n"
        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n#include \"processor/ZELWrapperStateReader.h\"\n"
        "${where}" "includes its common VST3 header")

    orvel_juce_replace_text(text [=[
        auto size = (uint64) sizeAsInt;

        // Check if this data was written with a newer JUCE version
        // and if it has the JUCE private data magic code at the end
        auto jucePrivDataIdentifierSize = std::strlen (kJucePrivateDataIdentifier);

        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }

        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
]=] [=[
        // Every size inside the state is checked against the bytes present first; a damaged
        // state changes nothing, not even the bypass.
        ZELWrapperStateReader::ComponentState parts;
        String reason;

        if (! ZELWrapperStateReader::splitComponentState (data, sizeAsInt > 0 ? (size_t) sizeAsInt : 0, parts, reason))
        {
            ZELWrapperStateReader::logRefusal (pluginInstance, reason);
            return;
        }

        if (parts.privateDataSize > 0)
            setJucePrivateStateInformation (parts.privateData, static_cast<int> (parts.privateDataSize));

        if (parts.chunkSize > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (parts.chunkSize));
]=] "${where}" "reads its private state data")

    orvel_juce_replace_text(text [=[
             && size < 1024 * 1024 * 100) // (some hosts seem to return junk for the size)
]=] [=[
             && size <= (Steinberg::int64) ZELWrapperStateReader::Limits::maxStateBytes) // a larger one is refused below
]=] "${where}" "bounds the host's stream size")

    orvel_juce_replace_text(text [=[
            for (len = 0; bytesRead > 0 && len < static_cast<int> (block.getSize()); len += bytesRead)
                if (state->read (block.getData(), static_cast<int32> (block.getSize()), &bytesRead) != kResultOk)
                    break;
]=] [=[
            // Each read goes on where the last ended, and a count beyond what was asked for is
            // not believed.
            for (len = 0; bytesRead > 0 && len < static_cast<int> (block.getSize()); len += bytesRead)
            {
                const auto wanted = static_cast<int32> (block.getSize()) - len;

                if (state->read (addBytesToPointer (block.getData(), len), wanted, &bytesRead) != kResultOk)
                    break;

                bytesRead = jlimit ((int32) 0, wanted, bytesRead);
            }
]=] "${where}" "reads the host's memory stream")

    orvel_juce_replace_text(text [=[
                allData.write (buffer, static_cast<size_t> (bytesRead));
            }
        }

        const size_t dataSize = allData.getDataSize();

        if (dataSize <= 0 || dataSize >= 0x7fffffff)
            return false;
]=] [=[
                allData.write (buffer, static_cast<size_t> (jmin (bytesRead, (Steinberg::int32) bytesPerBlock)));

                if (allData.getDataSize() > ZELWrapperStateReader::Limits::maxStateBytes)
                    break;
            }
        }

        const size_t dataSize = allData.getDataSize();

        if (dataSize > ZELWrapperStateReader::Limits::maxStateBytes)
            ZELWrapperStateReader::logRefusal (pluginInstance, "the host's stream holds more bytes than a state can");

        if (dataSize <= 0 || dataSize > ZELWrapperStateReader::Limits::maxStateBytes)
            return false;
]=] "${where}" "reads a stream of unknown size")

    orvel_juce_replace_text(text [=[
    tresult PLUGIN_API setState (IBStream* state) override
    {
]=] [=[
    tresult PLUGIN_API setState (IBStream* state) override
    {
        return ZELWrapperStateReader::callGuarded (pluginInstance, "IComponent::setState", (tresult) kResultFalse,
                                                   [&] { return setStateUnguarded (state); });
    }

    tresult setStateUnguarded (IBStream* state)
    {
]=] "${where}" "restores the component state")

    orvel_juce_replace_text(text [=[
    tresult PLUGIN_API getState (IBStream* state) override
    {
       if (state == nullptr)]=] [=[
    tresult PLUGIN_API getState (IBStream* state) override
    {
        return ZELWrapperStateReader::callGuarded (pluginInstance, "IComponent::getState", (tresult) kResultFalse,
                                                   [&] { return getStateUnguarded (state); });
    }

    tresult getStateUnguarded (IBStream* state)
    {
       if (state == nullptr)]=] "${where}" "saves the component state")

    orvel_juce_replace_text(text [=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        // As an IEditController member]=] [=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        return ZELWrapperStateReader::callGuarded (getPluginInstance(), "IEditController::setComponentState",
                                                   (tresult) kResultFalse, [&] { return setComponentStateUnguarded (stream); });
    }

    tresult setComponentStateUnguarded (IBStream* stream)
    {
        // As an IEditController member]=] "${where}" "takes the component state in the controller")

    orvel_juce_replace_text(text [=[
                if (auto* instance = entry->createFunction (host))]=] [=[
                auto* instance = ZELWrapperStateReader::callGuarded (nullptr, "IPluginFactory::createInstance", (FUnknown*) nullptr,
                                                                     [&] { return entry->createFunction (host); });

                if (instance != nullptr)]=] "${where}" "creates instances")

    orvel_juce_write_copy("${original}" "${copy}" "${file}" "${text}")
endfunction()

# The LV2 wrapper's state: JUCE 7.0.5 hands the host's text to MemoryBlock::fromBase64Encoding,
# which allocates whatever its length prefix says ("-1." asks for the largest block there is and
# throws std::bad_alloc through lilv into the host, which aborts). Now the text is decoded only
# when its length, characters and count agree (ZELWrapperStateReader::decodeText), a damaged one
# is refused with one log line and changes nothing, and the descriptor's and the state
# interface's callbacks stop whatever is thrown inside them at the wrapper's edge.
function(orvel_patch_lv2_state text_var)
    set(where "LV2/juce_LV2_Client.cpp")
    set(text "${${text_var}}")

    orvel_juce_replace_text(text
        "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n"
        "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n#include \"processor/ZELWrapperStateReader.h\"\n"
        "${where}" "includes its common LV2 header")

    orvel_juce_replace_text(text [=[
        String text (static_cast<const char*> (data), (size_t) size);
        MemoryBlock block;
        block.fromBase64Encoding (text);
        processor->setStateInformation (block.getData(), (int) block.getSize());
]=] [=[
        MemoryBlock block;
        String reason;

        if (! ZELWrapperStateReader::decodeText (static_cast<const char*> (data), size, block, reason))
        {
            ZELWrapperStateReader::logRefusal (processor.get(), reason);
            return LV2_STATE_ERR_UNKNOWN;
        }

        processor->setStateInformation (block.getData(), (int) block.getSize());
]=] "${where}" "decodes its state text")

    orvel_juce_replace_text(text [=[
            return new LV2PluginInstance { sampleRate, *blockSize, pathToBundle, *mapFeature };
]=] [=[
            return ZELWrapperStateReader::callGuarded (nullptr, "LV2 instantiate", (LV2_Handle) nullptr, [&]() -> LV2_Handle
            {
                return new LV2PluginInstance { sampleRate, *blockSize, pathToBundle, *mapFeature };
            });
]=] "${where}" "instantiates the plug-in")

    foreach(call activate run deactivate)
        if(call STREQUAL "run")
            set(original "static_cast<LV2PluginInstance*> (instance)->run (sampleCount);")
        else()
            set(original "static_cast<LV2PluginInstance*> (instance)->${call}();")
        endif()
        orvel_juce_replace_text(text "${original}"
            "ZELWrapperStateReader::callGuarded (nullptr, \"LV2 ${call}\", [&] { ${original} });"
            "${where}" "calls ${call}")
    endforeach()

    foreach(call store retrieve)
        set(original "return static_cast<LV2PluginInstance*> (instance)->${call} (${call}, handle, flags, features);")
        orvel_juce_replace_text(text "${original}" "return ZELWrapperStateReader::callGuarded (nullptr, \"LV2 state ${call}\",
                        (LV2_State_Status) LV2_STATE_ERR_UNKNOWN, [&] { ${original} });"
            "${where}" "calls the state's ${call}")
    endforeach()

    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The stand-alone's settings file (~/.config/Orvel Filter.settings) is read at every start: JUCE
# parses it, and the XML of its audio setup, without a bound and decodes the saved state with
# MemoryBlock::fromBase64Encoding (a length prefix of "-1." aborted the stand-alone at every
# start until the user found the file). Now the file, the audio setup and the state go through
# the guarded readers first; whatever is refused is logged, kept aside as the file's name with
# ".bad" added, and the stand-alone starts with its defaults (ZELStandaloneSettings). A state
# file the user loads is read within the state size limit.
function(orvel_patch_standalone_settings original copy)
    set(app "Standalone/juce_StandaloneFilterApp.cpp")
    file(READ "${original}/${app}" app_text)

    orvel_juce_replace_text(app_text
        "#include <juce_audio_utils/juce_audio_utils.h>\n"
        "#include <juce_audio_utils/juce_audio_utils.h>\n#include \"processor/ZELStandaloneSettings.h\"\n"
        "${original}/${app}" "includes its modules")

    orvel_juce_replace_text(app_text [=[
        appProperties.setStorageParameters (options);
]=] [=[
        ZELStandaloneSettings::setAsideIfUnreadable (options.getDefaultFile());
        appProperties.setStorageParameters (options);
]=] "${original}/${app}" "opens its settings file")

    set(window "Standalone/juce_StandaloneFilterWindow.h")
    file(READ "${original}/${window}" window_text)

    orvel_juce_replace_text(window_text [=[
            if (data.fromBase64Encoding (settings->getValue ("filterState")) && data.getSize() > 0)
]=] [=[
            if (ZELStandaloneSettings::takeState (*settings, data))
]=] "${original}/${window}" "reads the saved state")

    orvel_juce_replace_text(window_text [=[
            savedState = settings->getXmlValue ("audioSetup");
]=] [=[
            savedState = ZELStandaloneSettings::takeXmlValue (*settings, "audioSetup");
]=] "${original}/${window}" "reads the audio setup")

    orvel_juce_replace_text(window_text [=[
            if (fc.getResult().loadFileAsData (data))
]=] [=[
            if (ZELStandaloneSettings::readStateFile (fc.getResult(), data))
]=] "${original}/${window}" "loads a state file")

    orvel_juce_write_copy("${original}" "${copy}" "${app}" "${app_text}")
    orvel_juce_write_copy("${original}" "${copy}" "${window}" "${window_text}")
endfunction()
