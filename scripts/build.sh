#!/usr/bin/env bash
# Configures ./build (Release) and builds the given targets, or everything without any.
#
#   scripts/build.sh                       everything: bundles, host, tests, benchmarks
#   scripts/build.sh orvel-host            the host and the bundle it renders through
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${ORVEL_JOBS:-$(nproc)}
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done

# ORVEL_BUILD_UNIT_TESTS=OFF (scripts/test.sh) leaves out the tests its sanitizer build runs;
# any other call builds them again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_UNIT_TESTS="${ORVEL_BUILD_UNIT_TESTS:-ON}"
cmake --build build -j "$jobs" "${targets[@]}"
