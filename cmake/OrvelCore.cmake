# The product's own code as one static library. The plug-in, the tests, the benchmarks and the
# host tool all link it; only the plug-in entry point lives outside it (plugin/).
set(ORVEL_SOURCE_FOLDERS
    constants
    platform
    processor
    parameters
    graph
    dsp
    presets
    ui
    services
    samples
    dspfunctions)

set(ORVEL_CORE_SOURCES)
foreach(folder IN LISTS ORVEL_SOURCE_FOLDERS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    list(APPEND ORVEL_CORE_SOURCES ${folder_sources})
endforeach()

add_library(orvel_core STATIC ${ORVEL_CORE_SOURCES})

target_include_directories(orvel_core PUBLIC "${CMAKE_SOURCE_DIR}")
target_include_directories(orvel_core SYSTEM PUBLIC "${ORVEL_XSIMD_INCLUDE_DIR}")

target_link_libraries(orvel_core
    PUBLIC
        orvel_juce
        nlohmann_json::nlohmann_json
        PkgConfig::ORVEL_FFTW3F)

target_compile_definitions(orvel_core
    PUBLIC
        ORVEL_PRODUCT_VERSION="${PROJECT_VERSION}")

orvel_add_warnings(orvel_core AS_ERRORS)

orvel_make_plugin_library(orvel_core)
