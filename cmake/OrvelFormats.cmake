# The plug-in's LV2 URI: the LV2 wrapper's (cmake/OrvelPlugin.cmake) and the keys of its state,
# which orvel-host's state check reads in the fuzzing build too.
set(ORVEL_LV2_URI "https://varnock.audio/plugins/orvel-filter")

# The code of plugin/ that the format wrappers call from the build's patched JUCE sources (what
# one format or several need and the rest of the product does not), as a library above
# orvel_core: the plug-in links it, and so do the tests. The plug-in's entry point is a source of
# the plug-in target itself and the LV2 manifest helper a program of its own
# (cmake/OrvelPlugin.cmake); the other files of plugin/ are headers the patches include.
file(GLOB_RECURSE ORVEL_FORMATS_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/plugin/*.cpp"
    "${CMAKE_SOURCE_DIR}/plugin/*.h")
list(FILTER ORVEL_FORMATS_SOURCES EXCLUDE REGEX "/(PluginEntry|LV2ManifestHelper)\\.cpp$")

add_library(orvel_formats STATIC ${ORVEL_FORMATS_SOURCES})
target_link_libraries(orvel_formats PUBLIC orvel_core)
orvel_add_warnings(orvel_formats AS_ERRORS)
orvel_precompile_headers(orvel_formats)
orvel_unity_batches(orvel_formats)
orvel_make_plugin_library(orvel_formats)
