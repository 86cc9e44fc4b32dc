# Everything we link from the system. Debian's JUCE is built without its bundled codecs and image
# libraries, so they come from pkg-config.
find_package(JUCE 7.0.5 EXACT CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(ORVEL_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
pkg_check_modules(ORVEL_FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
# Xlib itself, for the test tools that talk to the X server directly.
find_package(X11 REQUIRED)
