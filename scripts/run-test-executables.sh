#!/usr/bin/env bash
# Runs every test executable a build folder lists (BUILD/test-executables.txt, written by
# tests/CMakeLists.txt, so a new test executable runs without being named here), each under an
# X server of its own, as JOBS shards side by side (scripts/run-sharded.sh), or as one process
# when it holds a resource lock. Those labelled endtoend are left out unless RUN_ENDTOEND=1: they
# start X servers and stand-alones of their own and run through ctest (scripts/test.sh), at most
# two at a time and once more on a failure. SKIP_LABELS (comma-separated) leaves out the
# executables that carry any of those labels. Fails when any shard fails.
#
#   run-test-executables.sh BUILD JOBS [test arguments, e.g. --gtest_filter=...]
#   run-test-executables.sh BUILD --list     the executables it would run, a line each
#
# The crash-report tests raise SIGSEGV on purpose and expect the default action, so they run
# apart, in one process, with CRASH_REPORTS_ASAN_OPTIONS as ASAN_OPTIONS when set (a sanitizer
# build switches its own SEGV handler off there). Those labelled tsan carry ThreadSanitizer in
# every build and run without address randomisation: some kernels place mappings where its
# shadow memory must go (scripts/tsan-tests.sh runs its executables the same way).
set -uo pipefail

build=$1
jobs=$2
shift 2
run="$(cd "$(dirname "$0")" && pwd)/run-sharded.sh"
status=0

mapfile -t executables < "$build/test-executables.txt"

for line in "${executables[@]}"; do
    read -r executable split labels <<< "$line"
    [[ ",${labels:-}," == *,endtoend,* && "${RUN_ENDTOEND:-0}" != 1 ]] && continue

    skipped=0
    for label in ${labels//,/ }; do
        [[ ",${SKIP_LABELS:-}," == *",$label,"* ]] && skipped=1
    done

    [[ $skipped == 1 ]] && continue
    [[ "$jobs" == --list ]] && { echo "$executable"; continue; }

    shards=$jobs
    [[ "$split" == one ]] && shards=1

    launcher=()
    [[ ",${labels:-}," == *,tsan,* ]] && launcher=(setarch "$(uname -m)" -R)

    xvfb-run -a "${launcher[@]}" "$run" "$shards" "$executable" --gtest_filter='-CrashReports.*' "$@" || status=1

    if { "$executable" --gtest_list_tests --gtest_filter='CrashReports.*' || true; } \
        | grep -q '^CrashReports\.'; then
        ASAN_OPTIONS="${CRASH_REPORTS_ASAN_OPTIONS:-${ASAN_OPTIONS:-}}" SHARD_LOG_NAME="$executable.crash-reports" \
            xvfb-run -a "$run" 1 "$executable" --gtest_filter='CrashReports.*' "$@" || status=1
    fi
done

exit $status
