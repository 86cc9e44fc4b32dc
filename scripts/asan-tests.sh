#!/usr/bin/env bash
# The sanitizer stage: builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (RelWithDebInfo, JUCE's assertions evaluated and logged) into ./build-asan and runs them. Any
# memory error, leak or undefined behaviour fails the test that caused it.
#
#   scripts/asan-tests.sh            the stage as CI runs it: the unit, stress and noise tests
#   scripts/asan-tests.sh --all      also the plug-in bundles, orvel-host and the tests that run
#                                    them, through ctest (slower; the LV2 suppressions matter there)
#   scripts/asan-tests.sh -- <test arguments>   to every test executable, e.g.
#                                    -- --gtest_filter='Analytics*'
#
# ORVEL_JOBS (default: every core) sets the build's jobs and the number of shards each test
# executable runs in (see scripts/sanitizers/run-sharded.sh: a process per shard, not per test).
#
# What the runs tolerate, and why, is in scripts/sanitizers/: leaks inside JUCE's LV2 hosting
# (lilv's world, loaded by orvel-host) and one report inside JUCE's LV2 wrapper. The crash-report
# tests raise SIGSEGV on purpose and expect the default action, so they run with ASan's own
# SEGV handler switched off (handle_segv=0); every other test keeps it.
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
run="$PWD/scripts/sanitizers/run-sharded.sh"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEL_SANITIZERS=address,undefined -DORVEL_JUCE_ASSERTIONS=ON \
    -DORVEL_BUILD_PLUGINS="$all" -DORVEL_BUILD_BENCH=OFF

if [[ "$all" == ON ]]; then
    cmake --build "$build" -j "$jobs"
else
    cmake --build "$build" -j "$jobs" --target orvel_tests orvel_stress_tests orvel_dspfunctions_noise_tests
fi

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

cd "$build"
status=0

xvfb-run -a "$run" "$jobs" tests/orvel_tests --gtest_filter='-CrashReports.*' "${test_args[@]}" || status=1

ASAN_OPTIONS="$ASAN_OPTIONS:handle_segv=0" \
    xvfb-run -a "$run" 1 tests/orvel_tests --gtest_filter='CrashReports.*' "${test_args[@]}" || status=1

xvfb-run -a "$run" "$jobs" tests/orvel_stress_tests "${test_args[@]}" || status=1

# The noise sequences are checked from the start of a process: one shard.
"$run" 1 tests/orvel_dspfunctions_noise_tests "${test_args[@]}" || status=1

if [[ "$all" == ON ]]; then
    xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout 900 -L 'host|plugin' || status=1
fi

exit $status
