#!/usr/bin/env bash
# Runs one GoogleTest executable as JOBS shards side by side, each shard a process of its own (with
# its own folder root: the tests' main makes one), and fails when any shard fails. One process per
# shard instead of one per test, as ctest would run them: JUCE's initialisation (and a
# sanitizer's start-up) cost a fraction of a second per process, which for thousands of tests
# takes longer than the tests. A shard that runs longer than SHARD_TIMEOUT seconds (default 1800)
# is stopped and fails.
#
#   run-sharded.sh JOBS EXECUTABLE [test arguments, e.g. --gtest_filter=...]
#
# A failed shard's failing tests and the sanitizer's report are printed; the whole output of
# every shard stays beside the executable in <executable>.shard<N>.log (<SHARD_LOG_NAME>.shard<N>.log
# when SHARD_LOG_NAME is set, for a second run of the same executable).
set -uo pipefail

jobs=$1
executable=$2
shift 2

logs=${SHARD_LOG_NAME:-$executable}
pids=()

for ((shard = 0; shard < jobs; ++shard)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard timeout --kill-after=30 "${SHARD_TIMEOUT:-1800}" "$executable" "$@" \
        > "$logs.shard$shard.log" 2>&1 &
    pids+=($!)
done

status=0

for shard in "${!pids[@]}"; do
    log="$logs.shard$shard.log"

    if wait "${pids[$shard]}"; then
        echo "$(basename "$executable") shard $shard: $(grep -E '^\[  PASSED  \]' "$log" || echo 'no test')"
    else
        status=1
        echo "==== $(basename "$executable") shard $shard FAILED (whole output in $log):"
        grep -E '^\[  FAILED  \]|ERROR: (Address|Leak|Thread)Sanitizer|runtime error|WARNING: ThreadSanitizer|JUCE Assertion failure' "$log" | sort -u | head -n 50
        echo "---- its last lines:"
        tail -n 120 "$log"
    fi
done

exit $status
