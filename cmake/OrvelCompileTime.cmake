# What keeps a cold build short (CI builds everything twice on two cores): precompiled JUCE and
# GoogleTest headers, and unity batches of the test sources. Parsing JUCE's module headers was
# most of every file's compile time; a test file's cases add little code of their own.
option(ORVEL_PRECOMPILED_HEADERS "Precompile JUCE's (and the tests' GoogleTest) headers once per target family" ON)
option(ORVEL_UNITY_BUILD "Compile our sources in unity batches (a batch of a folder's files as one translation unit)" ON)
set(ORVEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVEL_UNITY_COMPILE "${CMAKE_CURRENT_LIST_DIR}/orvel-unity-compile.py")

# The JUCE modules our sources include; every target of ours includes a subset of them.
set(ORVEL_JUCE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_dsp/juce_dsp.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_opengl/juce_opengl.h>)

# ccache caches a compile that uses a precompiled header only when it may ignore the header's
# time stamps and the definitions in it (ccache's manual, "Precompiled headers").
if(ORVEL_PRECOMPILED_HEADERS AND ORVEL_CCACHE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    foreach(language C CXX)
        set(CMAKE_${language}_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${ORVEL_CCACHE}")
    endforeach()
endif()

# A source that defines a JUCE_ option before its first JUCE header (JUCE's X headers, say) needs
# JUCE parsed with that option: it takes no precompiled header and no place in a unity batch.
# Call it in the directory that creates the target, as source properties are that directory's.
function(orvel_compile_apart_sources_that_configure_juce target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)

    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(cpp|c)$")
            continue()
        endif()

        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
        file(STRINGS "${path}" options REGEX "^#define JUCE_")

        if(options)
            set_source_files_properties("${path}" PROPERTIES
                SKIP_PRECOMPILE_HEADERS ON
                SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# orvel_precompile_headers(<target> [REUSE_FROM <target>] [HEADERS <header>...]): JUCE's headers
# and the given ones, precompiled for the target, or the precompiled headers of another target
# that compiles alike (same compiler options; definitions may differ where the headers ignore them).
function(orvel_precompile_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "REUSE_FROM" "HEADERS")

    if(NOT ORVEL_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()

    orvel_compile_apart_sources_that_configure_juce(${target})

    if(ARG_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${ORVEL_JUCE_HEADERS} ${ARG_HEADERS})
    endif()
endfunction()

# orvel_unity_batches(<target>): the target's sources compiled in unity batches: each folder's
# sources in path order, ORVEL_UNITY_BATCH_SIZE to a batch. A batch never spans two folders, so a
# new file shifts only its own folder's batches. A batch is one translation unit: two files of a
# folder should not define the same name at namespace scope, anonymous namespaces included: a
# batch where they do is compiled file by file, slower, and named in the build's output (the
# README's "A unity-batch clash" tells how to mend the clash). A source with SKIP_UNITY_BUILD_INCLUSION
# set, or one that includes Xlib or GLX, compiles alone. Call it in the directory that creates
# the target.
function(orvel_unity_batches target)
    if(NOT ORVEL_UNITY_BUILD)
        return()
    endif()

    orvel_compile_apart_sources_that_configure_juce(${target})

    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(paths)

    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
            get_source_file_property(apart "${path}" SKIP_UNITY_BUILD_INCLUSION)
            get_source_file_property(options "${path}" COMPILE_OPTIONS)

            # Xlib's and GLX's headers define plain-word macros (None, Status, Bool, Success) that
            # would rewrite names in the files after such a file in its batch: it compiles alone.
            file(STRINGS "${path}" x_headers REGEX "^#include <(X11|GL)/")

            # A file with options of its own (the AVX loops) compiles with them, alone.
            if(NOT apart AND NOT options AND NOT x_headers)
                list(APPEND paths "${path}")
            endif()
        endif()
    endforeach()

    list(SORT paths)

    foreach(path IN LISTS paths)
        cmake_path(GET path PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" folder_key)

        if(NOT DEFINED count_${folder_key})
            set(count_${folder_key} 0)
        endif()

        math(EXPR batch "${count_${folder_key}} / ${ORVEL_UNITY_BATCH_SIZE}")
        math(EXPR count_${folder_key} "${count_${folder_key}} + 1")
        cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative_folder)
        string(MAKE_C_IDENTIFIER "${relative_folder}_${batch}" group)
        set_source_files_properties("${path}" PROPERTIES UNITY_GROUP "${group}")
    endforeach()

    # A batch whose files clash compiles file by file instead of failing (cmake/orvel-unity-compile.py).
    # Without ccache there is no launcher to hand on: an empty element would be run as a command.
    set(unity_launcher "${Python3_EXECUTABLE}" "${ORVEL_UNITY_COMPILE}")
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(launcher)
        list(APPEND unity_launcher ${launcher})
    endif()

    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_MODE GROUP
        CXX_COMPILER_LAUNCHER "${unity_launcher}")

    # GCC warns when a class derives from one in an anonymous namespace of another file than the
    # one compiled: in a batch every file but the batch's own is such another file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# orvel_optimise_test_code(<target>): the tests' own code at -O1 in a Release build and at -O0 in
# a sanitizer build. The product's code they test keeps the build type's level in its libraries;
# the cases themselves are run once and compiled every time: -O3 made them half of a cold build,
# and in the sanitizer build -O1 made them half of CI's time on two cores (-O0 compiles them in
# about half the time and runs the stage about a sixth longer). Floating-point results do not
# depend on the level (no contraction, no reassociation at any level).
function(orvel_optimise_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
    if(ORVEL_SANITIZERS AND NOT ORVEL_BUILD_FUZZERS)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()
