# Debian's JUCE with the patches of juce-patches/ applied (juce-patches/README.md: why each one
# exists, how to add one, how to move to a newer JUCE).
#
# Every module a patch touches is copied into ${ORVEL_PATCHED_JUCE_DIR} and compiled from there;
# the files the patches change are JUCE's text with LF line endings, patched in the order of the
# patch files' names, with no fuzz. A patch that does not apply stops the configure and names the
# patch and the file. A copy is written only when its text changes, so a second configure copies
# nothing and nothing rebuilds needlessly; a changed, added or removed patch file, or a changed
# JUCE file, configures again.
include_guard(GLOBAL)

set(ORVEL_JUCE_PATCHES_DIR "${CMAKE_SOURCE_DIR}/juce-patches")
set(ORVEL_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

find_program(ORVEL_PATCH_PROGRAM patch REQUIRED)

# Sets out_var to text as a regular expression that matches text literally.
function(orvel_regex_escape text out_var)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" escaped "${text}")
    set(${out_var} "${escaped}" PARENT_SCOPE)
endfunction()

# Patches JUCE's files (paths below JUCE's modules folder) in the staging folder, in order.
function(orvel_run_juce_patches stage patches)
    foreach(patch IN LISTS patches)
        get_filename_component(name "${patch}" NAME)
        # --forward: a patch that looks applied already is a failure, not a cue to reverse it.
        execute_process(
            COMMAND "${ORVEL_PATCH_PROGRAM}" -p1 -F0 --forward --batch --no-backup-if-mismatch
                    --reject-file=- -d "${stage}" -i "${patch}"
            INPUT_FILE /dev/null
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            # patch says "patching file F" before that file's hunks and their failures.
            set(failed)
            set(file)
            string(REPLACE ";" "\\;" lines "${output}")
            string(REPLACE "\n" ";" lines "${lines}")
            foreach(line IN LISTS lines)
                if(line MATCHES "^patching file (.*)$")
                    set(file "${CMAKE_MATCH_1}")
                elseif(line MATCHES "FAILED|Skipping patch|can't find file|malformed")
                    list(APPEND failed "${file}")
                endif()
            endforeach()
            list(REMOVE_DUPLICATES failed)
            list(JOIN failed ", " failed)

            if(failed)
                set(failed "${failed} of ")
            endif()

            message(FATAL_ERROR "juce-patches/${name} does not apply to ${failed}JUCE ${JUCE_VERSION} "
                "(${stage}). Refresh or drop it (juce-patches/README.md). patch said:\n${output}")
        endif()
    endforeach()
endfunction()

# Writes the patched copies: the modules below modules that the patch files (a list, applied in
# its order) touch, copied into copies, with the patched files staged in stage first. Sets
# files_var to the patched files (paths below modules) and modules_var to their modules. Needs
# no project: tests run it alone.
function(orvel_write_patched_juce_copies modules patches copies stage files_var modules_var)
    # The files the patches change ("+++ b/<module>/<path>"), each staged as JUCE has it, with LF
    # line endings (Debian's files have CRLF; patch files have LF).
    file(REMOVE_RECURSE "${stage}")
    set(files)

    foreach(patch IN LISTS patches)
        file(STRINGS "${patch}" targets REGEX "^\\+\\+\\+ b/")

        foreach(target IN LISTS targets)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1" file "${target}")

            if(file IN_LIST files)
                continue()
            endif()

            if(NOT EXISTS "${modules}/${file}")
                get_filename_component(name "${patch}" NAME)
                message(FATAL_ERROR "juce-patches/${name} patches ${file}, which JUCE ${JUCE_VERSION} does "
                    "not have. Refresh or drop it (juce-patches/README.md).")
            endif()

            file(READ "${modules}/${file}" text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE "${stage}/${file}" "${text}")
            list(APPEND files "${file}")
        endforeach()
    endforeach()

    orvel_run_juce_patches("${stage}" "${patches}")

    # Each module whole, but for the patched files, which are written only when they change.
    set(patched_modules)

    foreach(file IN LISTS files)
        string(REGEX MATCH "^[^/]+" module "${file}")
        list(APPEND patched_modules "${module}")
    endforeach()

    list(REMOVE_DUPLICATES patched_modules)

    foreach(module IN LISTS patched_modules)
        set(excluded)

        foreach(file IN LISTS files)
            orvel_regex_escape("${file}" pattern)
            list(APPEND excluded REGEX "/${pattern}$" EXCLUDE)
        endforeach()

        file(COPY "${modules}/${module}" DESTINATION "${copies}" ${excluded})
    endforeach()

    foreach(file IN LISTS files)
        file(COPY_FILE "${stage}/${file}" "${copies}/${file}" ONLY_IF_DIFFERENT)
    endforeach()

    set(${files_var} "${files}" PARENT_SCOPE)
    set(${modules_var} "${patched_modules}" PARENT_SCOPE)
endfunction()

function(orvel_apply_juce_patches)
    get_target_property(modules juce::juce_core INTERFACE_JUCE_MODULE_PATH)

    file(GLOB patches CONFIGURE_DEPENDS "${ORVEL_JUCE_PATCHES_DIR}/*.patch")
    list(SORT patches)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    orvel_write_patched_juce_copies("${modules}" "${patches}" "${ORVEL_PATCHED_JUCE_DIR}"
        "${CMAKE_BINARY_DIR}/juce-patches-stage" files patched_modules)
    list(TRANSFORM files PREPEND "${modules}/")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})

    # Every JUCE target that compiles a source of a patched module (the module's own, and the
    # plug-in client's per-format targets) compiles it from the copy. The patches include our
    # code by its path from the source root (plugin/...), which every copied source can reach.
    get_directory_property(targets BUILDSYSTEM_TARGETS)
    orvel_regex_escape("${modules}" modules_pattern)
    orvel_regex_escape("${ORVEL_PATCHED_JUCE_DIR}" copies_pattern)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()

        get_target_property(sources ${target} INTERFACE_SOURCES)

        if(NOT sources)
            continue()
        endif()

        set(retargeted "${sources}")

        foreach(module IN LISTS patched_modules)
            list(TRANSFORM retargeted REPLACE "^${modules_pattern}/${module}/" "${ORVEL_PATCHED_JUCE_DIR}/${module}/")
        endforeach()

        if(NOT retargeted STREQUAL sources)
            set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${retargeted}")
            list(FILTER retargeted INCLUDE REGEX "^${copies_pattern}/")
            set_property(SOURCE ${retargeted} APPEND PROPERTY INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}")
        endif()
    endforeach()
endfunction()

# A target that compiles the plug-in client's sources (juce_add_plugin's shared-code target and
# its format targets): the sources include the client's headers both by relative paths (the copy)
# and as <juce_audio_plugin_client/...>, so the copies come before JUCE's own modules folder. Both
# must be one file: clang's #pragma once tells two copies of a header apart.
function(orvel_add_patched_juce_includes target)
    target_include_directories(${target} BEFORE PRIVATE "${ORVEL_PATCHED_JUCE_DIR}")
endfunction()
