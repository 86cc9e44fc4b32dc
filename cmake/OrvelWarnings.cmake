# Warnings of our own code. Every target of ours compiles with -Wall -Wextra; the product's own
# code (orvel_core and the plug-in entry point) also turns them into errors. JUCE's sources
# (orvel_juce and the plug-in wrappers JUCE adds) keep JUCE's own settings.
option(ORVEL_WARNINGS_AS_ERRORS "Fail the build on a warning in the product's own code" ON)

set(ORVEL_WARNING_FLAGS -Wall -Wextra)

# orvel_add_warnings(<target> [AS_ERRORS]): the warnings for every source of the target.
function(orvel_add_warnings target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "AS_ERRORS" "" "")
    target_compile_options(${target} PRIVATE ${ORVEL_WARNING_FLAGS})

    if(ARG_AS_ERRORS AND ORVEL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# orvel_add_source_warnings(<source>... [AS_ERRORS]): the same for single files of a target
# that also compiles JUCE's sources. Call it in the directory that adds the sources.
function(orvel_add_source_warnings)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "AS_ERRORS" "" "")
    set(flags ${ORVEL_WARNING_FLAGS})

    if(ARG_AS_ERRORS AND ORVEL_WARNINGS_AS_ERRORS)
        list(APPEND flags -Werror)
    endif()

    set_property(SOURCE ${ARG_UNPARSED_ARGUMENTS} APPEND PROPERTY COMPILE_OPTIONS ${flags})
endfunction()
