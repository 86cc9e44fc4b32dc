# JUCE's modules compiled once into one static library that every target links: the plug-in,
# the tests, the benchmarks and the host tool. This is the one place that sets JUCE's
# definitions, so every target sees the same configuration.
add_library(orvel_juce STATIC)

# The modules juce-patches/ changes compile from patched copies (the plug-in client's too).
include(OrvelJucePatches)
orvel_apply_juce_patches()

target_link_libraries(orvel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_opengl
        # Only the build type's optimisation level, which our targets get from the build type
        # itself: kept out of their interface so that a target may choose another (the tests).
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::ORVEL_SYSTEM_CODECS
        CURL::libcurl
        Threads::Threads
        ${CMAKE_DL_LIBS})

target_compile_definitions(orvel_juce
    PRIVATE
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        # The tests and orvel-host pump the message thread themselves (runDispatchLoopUntil).
        # The product's own code calls none of the modal loops this allows: ctest -L checks
        # (scripts/check-modal-loops.py) reads its objects for them.
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        # The stand-alone plays through ALSA or JACK (PipeWire's too). Only an AudioDeviceManager
        # (the stand-alone's) looks for JACK; the plug-ins, the host tool and the tests make none.
        JUCE_JACK=1
        "JUCE_JACK_CLIENT_NAME=\"Orvel Filter\""
        JUCE_ALSA=1
        JUCE_VST3_CAN_REPLACE_VST2=0
    INTERFACE
        $<TARGET_PROPERTY:orvel_juce,COMPILE_DEFINITIONS>)

# JUCE's assertions in a build without JUCE_DEBUG (the sanitizer stage): evaluated, and a
# failed one logged as "JUCE Assertion failure in <file>:<line>".
if(ORVEL_JUCE_ASSERTIONS)
    target_compile_definitions(orvel_juce PRIVATE JUCE_LOG_ASSERTIONS=1)
endif()

target_include_directories(orvel_juce PRIVATE "${ORVEL_JACK_INCLUDE_DIR}")
target_include_directories(orvel_juce
    INTERFACE $<TARGET_PROPERTY:orvel_juce,INCLUDE_DIRECTORIES>)

# A static library linked into the plug-in: position independent, and hidden, so that a plug-in
# loaded into a host that also contains JUCE (our own host tool) never binds to the host's copy.
function(orvel_make_plugin_library target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

orvel_make_plugin_library(orvel_juce)

# In a sanitizer build JUCE's own objects keep AddressSanitizer (our buffers pass through them)
# but not UndefinedBehaviorSanitizer: undefined behaviour inside Debian's JUCE is not ours to
# mend, and its checks made JUCE's modules compile about 40 % longer (juce_gui_basics 123 s
# against 72 s, clang -O1), time the CI budget needs. Our code, and the JUCE code inlined into
# it, keep both.
if(ORVEL_SANITIZERS MATCHES "undefined" AND NOT ORVEL_BUILD_FUZZERS)
    target_compile_options(orvel_juce PRIVATE -fno-sanitize=undefined)
endif()

# In a fuzzing build JUCE's own objects report undefined behaviour without ending the process
# unless the run asks for it (UBSAN_OPTIONS=halt_on_error=1, as the state targets' runs do):
# scripts/fuzz.sh lists what JUCE's readers do on the audio targets' inputs and goes on looking
# for faults in our code, whose undefined behaviour always stops the run.
if(ORVEL_BUILD_FUZZERS)
    target_compile_options(orvel_juce PRIVATE -fsanitize-recover=undefined)
endif()
