#!/usr/bin/env bash
# ThreadSanitizer over the tests where threads meet: builds the unit and stress tests with
# -fsanitize=thread (RelWithDebInfo) into ./build-tsan and runs:
#
#   stress     tests/processor/stress             audio thread against message thread, state
#                                                 restores while audio runs
#   services   tests/services, the processor's    pool jobs, requests, analytics, the update
#              services and version helpers       check against a teardown
#   settings   global, session and processor      settings written from jobs and read by the
#              settings                           audio thread
#   state      the plug-in state tests            host threads saving and restoring
#   handovers  parameters, fade, analyser,        values handed to the audio thread through
#              graph, message-thread calls,       atomics; the response display's frames
#              the display handover               while another thread renders
#   lifecycle  JUCE's message-thread lock alone   locks, processors and instances made and
#              (orvel_juce_lock_tsan_tests), the  destroyed on a host's thread while the
#              processor (stress), instances      message thread runs, held up inside each
#              through the VST3 and LV2 wrappers  hand-over of the lock
#              (orvel_plugin_tests, the bundles
#              and small hosts built here too)
#
#   scripts/tsan-tests.sh                  the groups above
#   scripts/tsan-tests.sh --all            every unit and stress test, and the lifecycle group (slow)
#   scripts/tsan-tests.sh -- <test args>   to the test executables instead of the groups, e.g.
#                                          -- --gtest_filter='HostStress.*'
#
# ORVEL_JOBS (default: every core) sets the build's jobs and the shards each executable runs in
# (scripts/run-sharded.sh). A report fails the shard that made it (TSan exits with
# 66). Races inside JUCE or the system libraries that are not ours to fix are listed, with the
# reason, in scripts/sanitizers/tsan.supp. Not part of .ci/run: the build and the runs take long
# on two cores (CI's Release build runs orvel_juce_lock_tsan_tests, which carries ThreadSanitizer in
# every build). Run it after changing anything that more than one thread touches.
set -euo pipefail
cd "$(dirname "$0")/.."

all=false
test_args=()

while [[ $# -gt 0 ]]; do
    case "$1" in
        --all) all=true; shift ;;
        --) shift; test_args=("$@"); break ;;
        *) echo "usage: $0 [--all] [-- <test arguments>]" >&2; exit 2 ;;
    esac
done

jobs=${ORVEL_JOBS:-$(nproc)}
build=build-tsan
run="$PWD/scripts/run-sharded.sh"

# clang: its sanitizer builds take about half the time of gcc's (figures in
# docs/sanitizers-and-ci.md). The warnings it names beyond gcc's are shown but fail nothing:
# -Werror is the main build's check.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVEL_WARNINGS_AS_ERRORS=OFF \
    -DORVEL_SANITIZERS=thread -DORVEL_BUILD_PLUGINS=ON -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_UNIT_TESTS=ON
cmake --build "$build" -j "$jobs" --target orvel_tests orvel_stress_tests orvel_juce_lock_tsan_tests orvel_plugin_tests

# A GoogleTest filter for the suites of the chosen test files ("Suite.Test", "Prefix/Suite.Test/x").
filter_of() {
    grep -ohE '^(TEST|TEST_F|TEST_P|TYPED_TEST) \([A-Za-z0-9_]+' "$@" | sed -E 's/.*\(//' | sort -u \
        | sed -E 's|(.*)|\1.*:*/\1.*|' | paste -sd ':'
}

unit_args=("${test_args[@]}")

if [[ "$all" == false && ${#test_args[@]} -eq 0 ]]; then
    shopt -s globstar
    files=(tests/services/**/*Tests.cpp tests/processor/ZELProcessorServicesTests.cpp
           tests/core/ZELGlobalInfoTests.cpp tests/core/ZELSessionInfoTests.cpp
           tests/core/ZELProcessorSettingsTests.cpp
           tests/processor/ZELProcessorState*Tests.cpp tests/presets/ZELSubPresetInProcessorTests.cpp
           tests/parameters/ZELParameterTests.cpp tests/graph/ZELNodeHandlerParametersTests.cpp
           tests/graph/VarnockAudioProcessorGraphTests.cpp tests/processor/ZELFunctionalFadeOutTests.cpp
           tests/processor/ZELAudioCallbackTests.cpp tests/core/ZELMessageThreadCallTests.cpp
           tests/nodes/ZELFrequencyAnalyzerTests.cpp tests/dsp/ZELOrvelFilterDisplayHandoverTests.cpp
           tests/ui/views/response/ZELOrvelFilterResponseStressTests.cpp)
    unit_args=("--gtest_filter=$(filter_of "${files[@]}")")
elif [[ ${#test_args[@]} -eq 0 ]]; then
    # The crash-report tests raise SIGSEGV on purpose: they run apart, with TSan's handler off.
    unit_args=("--gtest_filter=-CrashReports.*")
fi

export TSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers/tsan.supp:second_deadlock_stack=1:history_size=4"

cd "$build"
status=0

# Some kernels place mappings where TSan's shadow memory must go; without address randomisation
# they never do.
norandom=(setarch "$(uname -m)" -R)

xvfb-run -a "${norandom[@]}" "$run" "$jobs" tests/orvel_tests "${unit_args[@]}" || status=1
xvfb-run -a "${norandom[@]}" "$run" "$jobs" tests/orvel_stress_tests "${test_args[@]}" || status=1

# The lifecycle group's own executable, and its cases among the plug-in tests (which hold the X
# display's lock: one process).
lifecycle_args=("${test_args[@]}")
[[ ${#test_args[@]} -eq 0 ]] && lifecycle_args=("--gtest_filter=*InstanceLifecycle.*")
xvfb-run -a "${norandom[@]}" "$run" "$jobs" tests/orvel_juce_lock_tsan_tests "${test_args[@]}" || status=1
xvfb-run -a "${norandom[@]}" "$run" 1 tests/orvel_plugin_tests "${lifecycle_args[@]}" || status=1

if [[ "$all" == true && ${#test_args[@]} -eq 0 ]]; then
    TSAN_OPTIONS="$TSAN_OPTIONS:handle_segv=0" SHARD_LOG_NAME=tests/orvel_tests.crash-reports \
        xvfb-run -a "${norandom[@]}" "$run" 1 tests/orvel_tests --gtest_filter='CrashReports.*' || status=1
fi

exit $status
