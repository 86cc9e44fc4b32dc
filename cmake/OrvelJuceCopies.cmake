include_guard(GLOBAL)

# Helpers for the patched copies of JUCE's sources that the build compiles instead of Debian's
# (the plug-in client in OrvelPluginClient.cmake, the GUI module in OrvelGuiBasics.cmake, the
# events module in OrvelJuceEvents.cmake).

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

# Copies JUCE's module into dir but for the files named (relative to the module), which the
# caller writes patched with orvel_juce_write_copy. Sets original_var and copy_var to the two
# module folders. Copied files keep their time stamps, so a second configure copies nothing.
function(orvel_juce_copy_module module dir original_var copy_var)
    get_target_property(modules juce::${module} INTERFACE_JUCE_MODULE_PATH)
    set(original "${modules}/${module}")
    set(excluded)

    foreach(relative IN LISTS ARGN)
        get_filename_component(name "${relative}" NAME)
        list(APPEND excluded PATTERN "${name}" EXCLUDE)
    endforeach()

    file(COPY "${original}" DESTINATION "${dir}" ${excluded})
    set(${original_var} "${original}" PARENT_SCOPE)
    set(${copy_var} "${dir}/${module}" PARENT_SCOPE)
endfunction()

# Every source of the module (its one .cpp on Linux) from the copy; every target compiles JUCE
# through orvel_juce, so all of them get it.
function(orvel_juce_compile_module_copy module original copy)
    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
