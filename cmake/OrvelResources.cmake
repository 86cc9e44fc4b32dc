# The embedded resources: every file under resources/ (icons, images) and the interface fonts,
# taken at build time from the Debian font packages, as one binary-data library that
# orvel_core links. A resource is named after its file ("Inter-SemiBold.otf" gives
# BinaryData::InterSemiBold_otf).

# Where the system keeps its fonts; point it elsewhere to take the files from another tree.
set(ORVEL_FONT_DIR "/usr/share/fonts" CACHE PATH "Folder that holds the Debian font packages' files")
# Where the packages keep their copyright files, which go into every bundle with the fonts.
set(ORVEL_FONT_DOC_DIR "/usr/share/doc" CACHE PATH "Folder that holds the Debian packages' copyright files")

# package | file under ORVEL_FONT_DIR
set(ORVEL_FONT_FILES
    "fonts-inter|opentype/inter/Inter-SemiBold.otf"
    "fonts-dejavu-core|truetype/dejavu/DejaVuSans.ttf"
    "fonts-jetbrains-mono|truetype/jetbrains-mono/JetBrainsMono-Medium.ttf"
    "fonts-jetbrains-mono|truetype/jetbrains-mono/JetBrainsMono-ExtraBold.ttf"
    "fonts-noto-core|truetype/noto/NotoMusic-Regular.ttf")

set(ORVEL_EMBEDDED_FONTS)
set(ORVEL_FONT_PACKAGES)

foreach(entry IN LISTS ORVEL_FONT_FILES)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 package)
    list(GET entry 1 relative_path)

    set(font_file "${ORVEL_FONT_DIR}/${relative_path}")

    if(NOT EXISTS "${font_file}")
        message(FATAL_ERROR "Font ${font_file} not found: install the Debian package ${package} "
                            "(scripts/install-deps.sh) or set ORVEL_FONT_DIR to a folder that holds ${relative_path}")
    endif()

    list(APPEND ORVEL_EMBEDDED_FONTS "${font_file}")
    list(APPEND ORVEL_FONT_PACKAGES "${package}")
endforeach()

list(REMOVE_DUPLICATES ORVEL_FONT_PACKAGES)

set(ORVEL_FONT_COPYRIGHT_FILES)

foreach(package IN LISTS ORVEL_FONT_PACKAGES)
    set(copyright_file "${ORVEL_FONT_DOC_DIR}/${package}/copyright")

    if(NOT EXISTS "${copyright_file}")
        message(FATAL_ERROR "${copyright_file} not found: install the Debian package ${package} "
                            "(scripts/install-deps.sh) or set ORVEL_FONT_DOC_DIR")
    endif()

    list(APPEND ORVEL_FONT_COPYRIGHT_FILES "${copyright_file}")
endforeach()

file(GLOB_RECURSE ORVEL_RESOURCE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
list(SORT ORVEL_RESOURCE_FILES)

set(ORVEL_BINARY_DATA_FILES ${ORVEL_EMBEDDED_FONTS} ${ORVEL_RESOURCE_FILES})

juce_add_binary_data(BinaryData SOURCES ${ORVEL_BINARY_DATA_FILES})

# JUCE regenerates the sources only when the list of files changes; an edited icon must
# regenerate them too.
get_target_property(orvel_binary_data_sources BinaryData SOURCES)
list(GET orvel_binary_data_sources 0 orvel_first_binary_data_source)
add_custom_command(OUTPUT "${orvel_first_binary_data_source}" APPEND DEPENDS ${ORVEL_BINARY_DATA_FILES})

orvel_make_plugin_library(BinaryData)

# Copies the fonts' copyright files into a built bundle's folder after each build of target.
function(orvel_add_font_licences target destination)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${destination}"
        VERBATIM)

    foreach(package IN LISTS ORVEL_FONT_PACKAGES)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy_if_different
                "${ORVEL_FONT_DOC_DIR}/${package}/copyright" "${destination}/${package}.copyright"
            VERBATIM)
    endforeach()
endfunction()
