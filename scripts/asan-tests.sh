#!/usr/bin/env bash
# The sanitizer stage: builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (RelWithDebInfo, JUCE's assertions evaluated and logged) into ./build-asan and runs them. Any
# memory error, leak or undefined behaviour fails the test that caused it.
#
#   scripts/asan-tests.sh            the stage as CI runs it (scripts/test.sh ends with it): every
#                                    test executable but those that need the plug-in bundles
#   scripts/asan-tests.sh --all      also the plug-in bundles, orvel-host and the tests that run
#                                    them (slower; the LV2 suppressions matter there)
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
supp="$PWD/scripts/sanitizers"

# clang: its sanitizer builds take about half the time of gcc's (figures in the README). The
# warnings it names beyond gcc's are shown but fail nothing: -Werror is the main build's check.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVEL_WARNINGS_AS_ERRORS=OFF \
    -DORVEL_SANITIZERS=address,undefined -DORVEL_JUCE_ASSERTIONS=ON \
    -DORVEL_BUILD_PLUGINS="$all" -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_UNIT_TESTS=ON

# Every target of this folder: the test executables (a new one is built and run without being
# named here), the libraries they link and, with --all, the bundles and orvel-host.
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

# Each executable under a display of its own, split into shards unless it holds a resource lock;
# the crash-report tests apart, with ASan's SEGV handler off.
# With --all, the end-to-end cases too (built with the sanitizers, their stand-alones included).
[[ "$all" == ON ]] && export RUN_ENDTOEND=1
CRASH_REPORTS_ASAN_OPTIONS="$ASAN_OPTIONS:handle_segv=0" scripts/run-test-executables.sh "$build" "$jobs" "${test_args[@]}"
