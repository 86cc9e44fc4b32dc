#!/usr/bin/env bash
# The sanitizer stage: builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (RelWithDebInfo, JUCE's assertions evaluated and logged) into ./build-asan and runs them. Any
# memory error, leak or undefined behaviour fails the test that caused it.
#
#   scripts/asan-tests.sh            the stage as CI runs it (scripts/test.sh ends with it): every
#                                    unit test executable and the tests of the plug-in formats
#                                    (label plugin: the state fuzz and the host-contract tests
#                                    through the VST3 and LV2 bundles, which are built here with
#                                    the sanitizers too, as are orvel-host and the small hosts)
#   scripts/asan-tests.sh --all      also orvel-host's own tests and the end-to-end cases, with
#                                    the stand-alone (slower)
#   scripts/asan-tests.sh -- <test arguments>   to every test executable, e.g.
#                                    -- --gtest_filter='Analytics*'
#
# ORVEL_JOBS (default: every core) sets the build's jobs and the number of shards each test
# executable runs in (see scripts/run-sharded.sh: a process per shard, not per test).
#
# What the runs tolerate, and why, is in scripts/sanitizers/: leaks inside JUCE's LV2 hosting
# (lilv's world, loaded by orvel-host) and two reports inside JUCE (its LV2 wrapper, MemoryBlock's
# copy of an empty block). The crash-report tests raise SIGSEGV on purpose and expect the default
# action, so they run with ASan's own SEGV handler switched off (handle_segv=0); every other test
# keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."

all=OFF
test_args=()

while [[ $# -gt 0 ]]; do
    case "$1" in
        --all) all=ON; shift ;;
        --) shift; test_args=("$@"); break ;;
        *) echo "usage: $0 [--all] [-- <test arguments>]" >&2; exit 2 ;;
    esac
done

jobs=${ORVEL_JOBS:-$(nproc)}
build=build-asan

# clang: its sanitizer builds take about half the time of gcc's (figures in
# docs/sanitizers-and-ci.md). The warnings it names beyond gcc's are shown but fail nothing:
# -Werror is the main build's check.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVEL_WARNINGS_AS_ERRORS=OFF \
    -DORVEL_SANITIZERS=address,undefined -DORVEL_JUCE_ASSERTIONS=ON \
    -DORVEL_BUILD_PLUGINS=ON -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_UNIT_TESTS=ON

# The test executables the build folder lists (a new one is built and run without being named
# here) and what they need: the plug-in tests bring the bundles, orvel-host and the small hosts.
# Without --all, orvel-host's own tests (label host) and the end-to-end cases are left out, and
# so is what only they need (the stand-alone). With --all, every target of the folder, and the
# end-to-end cases run too (built with the sanitizers, their stand-alones included).
if [[ "$all" == ON ]]; then
    export RUN_ENDTOEND=1
    cmake --build "$build" -j "$jobs"
else
    export SKIP_LABELS=host
    mapfile -t chosen < <(scripts/run-test-executables.sh "$build" --list)
    cmake --build "$build" -j "$jobs" --target "${chosen[@]##*/}"
fi

source scripts/sanitizers/options.sh

# Each executable under a display of its own, split into shards unless it holds a resource lock;
# the crash-report tests apart, with ASan's SEGV handler off.
CRASH_REPORTS_ASAN_OPTIONS="$ASAN_OPTIONS:handle_segv=0" scripts/run-test-executables.sh "$build" "$jobs" "${test_args[@]}"
