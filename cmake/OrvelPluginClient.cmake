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
        PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)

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

    file(WRITE "${CMAKE_BINARY_DIR}/juce-vst3-wrapper.cpp.in" "${vst3_patched}")
    configure_file("${CMAKE_BINARY_DIR}/juce-vst3-wrapper.cpp.in" "${copy}/${vst3_wrapper}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${vst3_wrapper}")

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
