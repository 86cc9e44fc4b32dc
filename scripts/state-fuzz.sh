#!/usr/bin/env bash
# The longer run of the damaged-state tests through the plug-in formats (tests/plugin/
# StateFuzzTests.cpp): states saved by the built VST3 and LV2 bundles, damaged in every way the
# tests know (size fields, truncation, byte flips, length prefixes, text damage), restored by
# orvel-host and by the small C host on lilv. CI runs four cases of each kind with one seed;
# this runs many more, in rounds with fresh seeds, and names the seed of a round that fails so
# that it can be run again.
#
#   scripts/state-fuzz.sh [--cases N] [--rounds R] [--seed S] [--build DIR] [--valgrind]
#
#   --cases   cases of each kind of damage per round (default 250)
#   --rounds  rounds, each with the next seed (default 4)
#   --seed    the first round's seed (default: the time)
#   --build   the build folder (default build; configured as a Release build when missing).
#             scripts/asan-tests.sh --all leaves build-asan with the bundles and both hosts
#             built with AddressSanitizer: --build build-asan runs the cases there, so that a
#             read outside a state fails its round.
#   --valgrind the hosts run under valgrind's memcheck, which sees a read outside a state inside
#             the Release bundles too (slow: a few seconds a case; use fewer cases).
#
# ORVEL_JOBS (default 3) sets the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

cases=250
rounds=4
seed=$(date +%s)
build=build

while [[ $# -gt 0 ]]; do
    case "$1" in
        --cases) cases=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --valgrind) export ORVEL_STATE_FUZZ_TOOL="$(command -v valgrind) --error-exitcode=99 --errors-for-leak-kinds=none -q"; shift ;;
        *) echo "usage: $0 [--cases N] [--rounds R] [--seed S] [--build DIR] [--valgrind]" >&2; exit 2 ;;
    esac
done

if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi

cmake --build "$build" -j "${ORVEL_JOBS:-3}" --target orvel_plugin_tests

# In a sanitizer build the hosts and bundles report there; the leaks inside the LV2 hosting
# library orvel-host loads are tolerated as in the sanitizer stage.
source scripts/sanitizers/options.sh

for ((round = 0; round < rounds; ++round)); do
    round_seed=$((seed + round))
    echo "round $((round + 1)) of $rounds: seed $round_seed, $cases cases of each kind of damage"

    if ! ORVEL_STATE_FUZZ_CASES=$cases ORVEL_STATE_FUZZ_SEED=$round_seed \
        "$build/tests/orvel_plugin_tests" --gtest_filter='*StateFuzz*'; then
        echo "round $((round + 1)) failed: run it again with --seed $round_seed --rounds 1 --cases $cases" >&2
        exit 1
    fi
done
