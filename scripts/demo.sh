#!/usr/bin/env bash
# Installs what is missing, builds, and renders a generated demo signal through the plug-in
# with the headless host, printing the output's peak and RMS.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Only what the render needs: the host and the VST3 bundle it loads by default (no tests, no
# benchmarks).
scripts/build.sh orvel-host

mkdir -p out
# Five seconds of a stereo sawtooth chord with a little noise, 48 kHz, 32-bit float.
sox -n -r 48000 -c 2 -b 32 -e floating-point out/demo-in.wav \
    synth 5 sawtooth 110 sawtooth 165 pinknoise vol 0.3 remix 1,3 2,3 2>/dev/null || \
sox -n -r 48000 -c 2 -b 32 -e floating-point out/demo-in.wav synth 5 sawtooth 110 vol 0.3

build/bin/orvel-host render --in out/demo-in.wav --out out/demo-out.wav "$@"
echo "wrote out/demo-out.wav"
