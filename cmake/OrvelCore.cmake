# The product's own code as one static library. The plug-in, the tests, the benchmarks and the
# host tool all link it; plugin/ lives outside it (orvel_formats, cmake/OrvelFormats.cmake).
set(ORVEL_SOURCE_FOLDERS
    constants
    platform
    core
    processor
    parameters
    graph
    dsp
    presets
    ui
    services
    samples
    managers
    nodes
    windowing)

set(ORVEL_CORE_SOURCES)
foreach(folder IN LISTS ORVEL_SOURCE_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    list(APPEND ORVEL_CORE_SOURCES ${folder_sources})
endforeach()

add_library(orvel_core STATIC ${ORVEL_CORE_SOURCES})

target_include_directories(orvel_core PUBLIC "${CMAKE_SOURCE_DIR}")

target_link_libraries(orvel_core
    PUBLIC
        orvel_juce
        BinaryData
        nlohmann_json::nlohmann_json
        PkgConfig::ORVEL_FFTW3F)

target_compile_definitions(orvel_core
    PUBLIC
        ORVEL_PRODUCT_VERSION="${PROJECT_VERSION}")

orvel_add_warnings(orvel_core AS_ERRORS)
orvel_precompile_headers(orvel_core)

# Compiled alone, outside the unity batches: the filter engines (dsp/) and the nodes that run them
# (nodes/), whose inlining is tuned per file and measured by the benchmarks, so a batch's
# neighbours must not change their code; and files whose helpers share names with a neighbour's.
set(ORVEL_CORE_ALONE ${ORVEL_CORE_SOURCES})
list(FILTER ORVEL_CORE_ALONE INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/(dsp|nodes)/.*\\.cpp$")
set_source_files_properties(
    ${ORVEL_CORE_ALONE}
    "${CMAKE_SOURCE_DIR}/core/ZELLogger.cpp"
    "${CMAKE_SOURCE_DIR}/samples/resampler/CDSPHBUpsampler.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
orvel_unity_batches(orvel_core)

# The filter engines' output is bit-exact by design (tests/dsp render hashes) and their stereo
# vector code repeats the scalar arithmetic lane by lane: no multiply and add may be fused into
# one rounding. PUBLIC, because the engines' inline kernels and designs are compiled into the
# tests, benchmarks and plug-in wrappers that include them.
target_compile_options(orvel_core PUBLIC -ffp-contract=off)

# The morph engine instantiates every topology's per-sample step for audio (ramping, settled and
# still-morph runs) and for the response: one file near the compiler's default limit on how much
# inlining may grow it. At the limit, small blends stop being inlined into unrelated topologies'
# loops and their stages' states leave the registers; a higher limit for this file keeps the
# per-sample steps whole whatever a change elsewhere in it adds.
set_source_files_properties("${CMAKE_SOURCE_DIR}/dsp/morph/ZELMorphFilter.cpp"
    PROPERTIES COMPILE_OPTIONS "--param=inline-unit-growth=200")

# The run designer's AVX loops: the only file built for AVX, chosen at run time from the
# processor's features (the rest stays baseline x86-64). Everything it defines but its table has
# internal linkage; tests/dsp checks the object (scripts/check-avx-object.py).
# GCC copies aggregates (the designs' cores) in 128-bit pieces by default; read back at once as
# 256-bit values, such copies cannot be forwarded from the store buffer and wait.
set(ORVEL_AVX_OPTIONS -mavx)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND ORVEL_AVX_OPTIONS -mmove-max=256 -mstore-max=256)
endif()
set(ORVEL_AVX_SOURCE "${CMAKE_SOURCE_DIR}/dsp/core/ZELRunDesignKernelsAvx.cpp")
# It includes no JUCE, and a header precompiled for baseline x86-64 would not serve it anyway.
set_source_files_properties("${ORVEL_AVX_SOURCE}" PROPERTIES COMPILE_OPTIONS "${ORVEL_AVX_OPTIONS}"
    SKIP_PRECOMPILE_HEADERS ON)

orvel_make_plugin_library(orvel_core)

# The DSP function libraries: plain C++ over the math library (no JUCE, no FFTW), a target of
# their own so that only the plug-in bundles link them whole and export them. Results that fix an
# order of operations must not be contracted into fused multiply-adds or reordered.
file(GLOB_RECURSE ORVEL_DSPFUNCTIONS_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/dspfunctions/*.cpp"
    "${CMAKE_SOURCE_DIR}/dspfunctions/*.h")
add_library(orvel_dspfunctions STATIC ${ORVEL_DSPFUNCTIONS_SOURCES})
target_include_directories(orvel_dspfunctions PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_options(orvel_dspfunctions PRIVATE -ffp-contract=off -fno-fast-math)
orvel_add_warnings(orvel_dspfunctions AS_ERRORS)
orvel_make_plugin_library(orvel_dspfunctions)
