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
        PATTERN "juce_LV2_Client.cpp" EXCLUDE)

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

    file(WRITE "${CMAKE_BINARY_DIR}/juce-lv2-client.cpp.in" "${lv2_patched}")
    configure_file("${CMAKE_BINARY_DIR}/juce-lv2-client.cpp.in" "${copy}/${lv2_client}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${lv2_client}")

    file(WRITE "${CMAKE_BINARY_DIR}/juce-plugin-client.h.in" "${patched}")
    configure_file("${CMAKE_BINARY_DIR}/juce-plugin-client.h.in" "${copy}/${thread_header}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${thread_header}")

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
