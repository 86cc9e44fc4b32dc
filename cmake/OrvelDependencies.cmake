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
# JACK's header only (package libjack-jackd2-dev): JUCE's JACK devices load libjack when the
# stand-alone looks for devices, so nothing links it and a machine without JACK still runs.
find_path(ORVEL_JACK_INCLUDE_DIR jack/jack.h)
if(NOT ORVEL_JACK_INCLUDE_DIR)
    message(FATAL_ERROR "jack/jack.h not found: install libjack-jackd2-dev (scripts/install-deps.sh)")
endif()
