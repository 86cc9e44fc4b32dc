include_guard(GLOBAL)

# Helpers for the patched copies of JUCE's sources that the build compiles instead of Debian's
# (the plug-in client in OrvelPluginClient.cmake, the GUI module in OrvelGuiBasics.cmake).

# Replaces every occurrence of original in the variable named text_var with replacement, and
# stops the configure when there is none: JUCE's text is no longer the one the patch was
# written for.
function(orvel_juce_replace_text text_var original replacement file what)
    string(REPLACE "${original}" "${replacement}" replaced "${${text_var}}")

    if(replaced STREQUAL "${${text_var}}")
        message(FATAL_ERROR "${file} no longer ${what} the way JUCE 7.0.5 does: "
            "check JUCE's code and update the patch in ${CMAKE_CURRENT_FUNCTION_LIST_DIR} that expects it")
    endif()

    set(${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

# Writes a patched copy of one JUCE file, only when its text changes, so nothing rebuilds
# needlessly, and configures again when JUCE's original changes.
function(orvel_juce_write_copy original copy relative text)
    string(MAKE_C_IDENTIFIER "${copy}/${relative}" name)
    string(MD5 name "${name}")
    file(WRITE "${CMAKE_BINARY_DIR}/juce-copy-${name}.in" "${text}")
    configure_file("${CMAKE_BINARY_DIR}/juce-copy-${name}.in" "${copy}/${relative}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${relative}")
endfunction()
