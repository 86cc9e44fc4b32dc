# The plug-in wrappers. AAX is not built: its SDK cannot be installed on Linux. ORVEL_LV2_URI
# is set in OrvelFormats.cmake.

# The LV2 build step runs the freshly built plug-in to write its manifest. Our own stand-in for
# JUCE's helper sets the folder root into the build tree and clears every service address first,
# so building never writes into a user's folders or reaches a network. JUCE keeps an existing
# target of this name instead of making its own.
set(ORVEL_LV2_HELPER_ROOT "${CMAKE_BINARY_DIR}/lv2-helper-root")
get_target_property(orvel_juce_module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
add_executable(juce_lv2_helper "${CMAKE_SOURCE_DIR}/plugin/lv2/LV2ManifestHelper.cpp")
target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
target_compile_definitions(juce_lv2_helper PRIVATE
    ORVEL_LV2_HELPER_ROOT="${ORVEL_LV2_HELPER_ROOT}"
    ORVEL_JUCE_LV2_DUMP_PROGRAM="${orvel_juce_module_path}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp")
target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
orvel_add_warnings(juce_lv2_helper)
add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)

juce_add_plugin(OrvelFilter
    PRODUCT_NAME "Orvel Filter"
    PLUGIN_NAME "Orvel Filter"
    COMPANY_NAME "Varnock Audio"
    COMPANY_WEBSITE "https://varnock.audio"
    COMPANY_EMAIL "support@varnock.audio"
    BUNDLE_ID "audio.varnock.orvelfilter"
    PLUGIN_MANUFACTURER_CODE Vrnk
    PLUGIN_CODE Orvf
    DESCRIPTION "Stereo filter effect"
    VERSION "${PROJECT_VERSION}"
    FORMATS VST3 LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Filter
    LV2URI "${ORVEL_LV2_URI}")

target_sources(OrvelFilter PRIVATE "${CMAKE_SOURCE_DIR}/plugin/shared/PluginEntry.cpp")

# The shared-code target also compiles JUCE's plug-in client: only our entry point gets our warnings.
orvel_add_source_warnings("${CMAKE_SOURCE_DIR}/plugin/shared/PluginEntry.cpp" AS_ERRORS)

# Debian's JUCE drops the LV2URI argument; the wrapper reads this definition instead.
target_compile_definitions(OrvelFilter PUBLIC
    "JucePlugin_LV2URI=\"${ORVEL_LV2_URI}\"")

target_link_libraries(OrvelFilter PUBLIC orvel_formats)

foreach(target IN ITEMS OrvelFilter OrvelFilter_VST3 OrvelFilter_LV2 OrvelFilter_Standalone)
    orvel_add_patched_juce_includes(${target})
endforeach()

# The LV2 bundle's turtle files are written after the plug-in links: a changed helper relinks it,
# so that the files are written again.
set_property(TARGET OrvelFilter_LV2 APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:juce_lv2_helper>")

# The VST3 and LV2 bundles export the DSP function libraries: linked whole, since nothing in the
# plug-in calls them, and bound to their own code (-Bsymbolic-functions), so that a host or another
# plug-in that defines the same names never captures the bundle's calls, vtable slots or function
# addresses. The Standalone, the tests and the host tool do not export them.
foreach(orvel_exporting_target OrvelFilter_VST3 OrvelFilter_LV2)
    target_link_libraries(${orvel_exporting_target} PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvel_dspfunctions>")
    target_link_options(${orvel_exporting_target} PRIVATE "LINKER:-Bsymbolic-functions")

    # Never unloaded: a host unloads a bundle (dlclose; lilv, and Ardour through it) once its last
    # instance is gone, while threads that instance's close left behind (a background job past
    # ZELThreadPoolManager::stopTimeoutMs, what ends its pool, curl's name lookup) may still run
    # the bundle's code. gcc's unique symbols kept the bundles loaded by accident; clang's builds
    # have none (tests/plugin/PluginModuleTests.cpp).
    target_link_options(${orvel_exporting_target} PRIVATE "LINKER:-z,nodelete")

    # Built with sanitizers, a bundle takes their runtime from the host that loads it (every
    # host and tool of such a build carries it): clang links that runtime into executables
    # only, and JUCE's --no-undefined would refuse the bundle for the runtime's names.
    if(ORVEL_SANITIZERS)
        target_link_options(${orvel_exporting_target} PRIVATE "LINKER:-z,undefs")
    endif()
endforeach()

# One fixed place for the built bundles, whatever the build type.
set(ORVEL_PLUGIN_DIR "${CMAKE_BINARY_DIR}/plugins")
set_target_properties(OrvelFilter PROPERTIES
    ARCHIVE_OUTPUT_DIRECTORY "${ORVEL_PLUGIN_DIR}"
    LIBRARY_OUTPUT_DIRECTORY "${ORVEL_PLUGIN_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${ORVEL_PLUGIN_DIR}")
set(ORVEL_VST3_BUNDLE "${ORVEL_PLUGIN_DIR}/VST3/Orvel Filter.vst3")
set(ORVEL_LV2_BUNDLE "${ORVEL_PLUGIN_DIR}/LV2/Orvel Filter.lv2")

# The embedded fonts' licences travel with every bundle.
orvel_add_font_licences(OrvelFilter_VST3 "${ORVEL_VST3_BUNDLE}/Contents/Resources/licenses")
orvel_add_font_licences(OrvelFilter_LV2 "${ORVEL_LV2_BUNDLE}/licenses")
orvel_add_font_licences(OrvelFilter_Standalone "${ORVEL_PLUGIN_DIR}/Standalone/licenses")
