#!/usr/bin/env bash
# Installs what building, testing and benchmarking Orvel Filter needs on Debian 12.
# With --bench it adds the other vendors' plug-ins scripts/host-bench.sh measures beside ours
# (nothing else needs them: no test does); with --hosts, Ardour for scripts/host-check.sh --ardour
# (large, and only that part of the host check uses it; jalv and JACK are always installed).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache python3 clang libclang-rt-14-dev patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libfreetype-dev
    libfontconfig1-dev libasound2-dev libjack-jackd2-dev libgl-dev libglu1-mesa-dev libxtst-dev
    nlohmann-json3-dev libfftw3-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool x11-utils libgl1-mesa-dri lilv-utils liblilv-dev lv2-dev sordi sox valgrind jalv jackd2
    fonts-inter fonts-dejavu-core fonts-jetbrains-mono fonts-noto-core
)

for option in "$@"; do
    case "$option" in
        --bench) packages+=(calf-plugins lsp-plugins-lv2 x42-plugins) ;;
        --hosts) packages+=(ardour) ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
