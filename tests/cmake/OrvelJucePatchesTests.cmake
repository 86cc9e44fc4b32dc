# How cmake/OrvelJucePatches.cmake writes patched copies of JUCE's modules, on a made-up modules
# folder with CRLF files as Debian's are:
#
#   cmake -DCASE=<case> -DWORK=<empty folder> -P tests/cmake/OrvelJucePatchesTests.cmake
#
# Cases: applies-in-order, rewrites-only-changed-text, stops-at-a-patch-that-does-not-apply.
cmake_minimum_required(VERSION 3.24)

set(patches_module "${CMAKE_CURRENT_LIST_DIR}/../../cmake/OrvelJucePatches.cmake")
include("${patches_module}")

if(NOT CASE OR NOT WORK)
    message(FATAL_ERROR "Give -DCASE=<case> -DWORK=<folder>")
endif()

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${CASE}: ${text}")
endfunction()

# Writes text with its "\n" as CRLF, as Debian's JUCE files have them.
function(write_crlf path text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${path}" "${text}")
endfunction()

function(expect_text path expected)
    file(READ "${path}" actual HEX)
    string(HEX "${expected}" expected)

    if(NOT actual STREQUAL expected)
        file(READ "${path}" shown)
        fail("${path} holds\n${shown}")
    endif()
endfunction()

# The made-up JUCE: mod_a with two files the patches change and one they leave, and mod_b,
# which no patch touches.
set(modules "${WORK}/modules")
set(copies "${WORK}/copies")
set(stage "${WORK}/stage")
file(REMOVE_RECURSE "${WORK}")
write_crlf("${modules}/mod_a/src/one.cpp" "int a = 1;\nint b = 2;\nint c = 3;\nint d = 4;\nint e = 5;\nint f = 6;\nint g = 7;\n")
write_crlf("${modules}/mod_a/src/two.cpp" "void x();\nvoid y();\nvoid z();\n")
write_crlf("${modules}/mod_a/mod_a.h" "#pragma once\n")
write_crlf("${modules}/mod_b/mod_b.h" "#pragma once\n")

# The first patch changes one.cpp; the second changes one.cpp where the first left it, and two.cpp.
set(first "${WORK}/patches/01-first.patch")
file(WRITE "${first}" [=[
Changes b.

--- a/mod_a/src/one.cpp
+++ b/mod_a/src/one.cpp
@@ -1,4 +1,4 @@
 int a = 1;
-int b = 2;
+int b = 20;
 int c = 3;
 int d = 4;
]=])
set(second "${WORK}/patches/02-second.patch")
file(WRITE "${second}" [=[
Changes c, after b changed, and y.

--- a/mod_a/src/one.cpp
+++ b/mod_a/src/one.cpp
@@ -1,5 +1,5 @@
 int a = 1;
 int b = 20;
-int c = 3;
+int c = 30;
 int d = 4;
 int e = 5;
--- a/mod_a/src/two.cpp
+++ b/mod_a/src/two.cpp
@@ -1,3 +1,3 @@
 void x();
-void y();
+void y (int);
 void z();
]=])

set(one_patched "int a = 1;\nint b = 20;\nint c = 30;\nint d = 4;\nint e = 5;\nint f = 6;\nint g = 7;\n")
set(two_patched "void x();\nvoid y (int);\nvoid z();\n")

if(CASE STREQUAL "applies-in-order")
    orvel_write_patched_juce_copies("${modules}" "${first};${second}" "${copies}" "${stage}" files patched_modules)

    if(NOT files STREQUAL "mod_a/src/one.cpp;mod_a/src/two.cpp" OR NOT patched_modules STREQUAL "mod_a")
        fail("patched files '${files}', modules '${patched_modules}'")
    endif()

    expect_text("${copies}/mod_a/src/one.cpp" "${one_patched}")
    expect_text("${copies}/mod_a/src/two.cpp" "${two_patched}")
    expect_text("${copies}/mod_a/mod_a.h" "#pragma once\r\n")

    if(EXISTS "${copies}/mod_b")
        fail("a module no patch touches was copied")
    endif()

elseif(CASE STREQUAL "rewrites-only-changed-text")
    orvel_write_patched_juce_copies("${modules}" "${first};${second}" "${copies}" "${stage}" files patched_modules)

    # Old times on the copies show which ones a second run writes.
    foreach(file IN ITEMS mod_a/src/one.cpp mod_a/src/two.cpp)
        execute_process(COMMAND touch -d "2001-01-01 00:00:00" "${copies}/${file}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()

    file(READ "${second}" text)
    string(REPLACE "void y (int);" "void y (long);" text "${text}")
    file(WRITE "${second}" "${text}")
    orvel_write_patched_juce_copies("${modules}" "${first};${second}" "${copies}" "${stage}" files patched_modules)

    file(TIMESTAMP "${copies}/mod_a/src/one.cpp" one_time "%Y" UTC)
    file(TIMESTAMP "${copies}/mod_a/src/two.cpp" two_time "%Y" UTC)

    if(NOT one_time STREQUAL "2001")
        fail("one.cpp was written again with the same text")
    endif()

    if(two_time STREQUAL "2001")
        fail("two.cpp was not written again with its new text")
    endif()

    expect_text("${copies}/mod_a/src/two.cpp" "void x();\nvoid y (long);\nvoid z();\n")

elseif(CASE STREQUAL "stops-at-a-patch-that-does-not-apply")
    # Each row: a name, a file of the made-up tree, a text in it and what replaces it (no ";"),
    # and what the failure must say. Each runs in a cmake of its own, since the failure ends the run.
    set(rows
        "context-changed|patches/02-second.patch|void x()|void w()|02-second.patch does not apply to mod_a/src/two.cpp"
        "needs-fuzz|modules/mod_a/src/one.cpp|int e = 5|int e = 50|02-second.patch does not apply to mod_a/src/one.cpp"
        "applied-already|modules/mod_a/src/two.cpp|void y()|void y (int)|02-second.patch does not apply to mod_a/src/two.cpp"
        "file-missing|patches/02-second.patch|src/two.cpp|src/gone.cpp|02-second.patch patches mod_a/src/gone.cpp")

    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" row "${row}")
        list(GET row 0 name)
        list(GET row 1 edited)
        list(GET row 2 find)
        list(GET row 3 replacement)
        list(GET row 4 expected)

        set(folder "${WORK}/${name}")
        file(COPY "${modules}" "${WORK}/patches" DESTINATION "${folder}")
        file(READ "${folder}/${edited}" text)
        string(REPLACE "${find}" "${replacement}" changed "${text}")

        if(changed STREQUAL text)
            fail("${name}: the row changes nothing in ${edited}")
        endif()

        file(WRITE "${folder}/${edited}" "${changed}")
        file(WRITE "${folder}/run.cmake"
            "cmake_minimum_required(VERSION 3.24)\ninclude(\"${patches_module}\")\n"
            "orvel_write_patched_juce_copies(\"${folder}/modules\" \"${folder}/patches/01-first.patch;${folder}/patches/02-second.patch\" "
            "\"${folder}/copies\" \"${folder}/stage\" files patched_modules)\n")
        execute_process(COMMAND "${CMAKE_COMMAND}" -P "${folder}/run.cmake"
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        string(REGEX REPLACE "[ \n]+" " " flat "${output}")

        if(result EQUAL 0)
            fail("${name}: a patch that does not apply passed")
        endif()

        string(FIND "${flat}" "${expected}" at)

        if(at EQUAL -1)
            fail("${name}: the failure does not say '${expected}':\n${output}")
        endif()

        if(EXISTS "${folder}/copies")
            fail("${name}: copies were written although a patch failed")
        endif()
    endforeach()

else()
    message(FATAL_ERROR "No case ${CASE}")
endif()
