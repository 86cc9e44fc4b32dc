#!/usr/bin/env bash
# Short runs of the coverage-guided fuzz targets of bench/fuzz/ (libFuzzer, with AddressSanitizer
# and UndefinedBehaviorSanitizer): the readers of audio files from outside (every format the
# samples layer reads, through the intake; orvel-host's WAV reader), the loaders of saved state
# (a host's state chunk, a sub-preset file) and orvel-host's check of a saved state file of
# either format. Not part of scripts/test.sh: a fuzzer finds
# what it finds in its own time. bench/README.md ("Fuzzing") has the longer runs and what each
# target checks; bench/FIGURES.md their latest figures, bench/HISTORY.md what they found.
#
#   scripts/fuzz.sh [--seconds N] [--build DIR] [--run DIR] [TARGET...]
#
#   TARGET     audio-file, host-wav, state, subpreset, saved-state (default: all five, one after
#              the other)
#   --seconds  how long each target runs (default 60)
#   --build    the fuzzing build folder (default build-fuzz; configured with clang and
#              ORVEL_BUILD_FUZZERS=ON when missing, clang's extra warnings not failing the build,
#              as in the sanitizer builds)
#   --run      where corpora and findings go (default fuzz-run): DIR/<target>/corpus carries
#              over from run to run, DIR/<target>/artifacts holds what a run found
#
# Each run starts from the committed seeds (bench/fuzz/seeds/audio/ for the audio targets,
# bench/fuzz/seeds/saved-state/ for the state check, the states a real instance saves for the
# others) and the corpus of earlier runs. The last lines of
# each run's log give its executions, coverage and corpus; the script ends with the status 1
# when a target found something (a crash, a sanitizer report, an input slower than the timeout
# or one that takes more memory than the limit), naming the input that shows it.
#
# ORVEL_JOBS (default 2) sets the build's jobs. Needs clang 14 and libclang-rt-14-dev.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
build=build-fuzz
run=fuzz-run
targets=()

while [[ $# -gt 0 ]]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --run) run=$2; shift 2 ;;
        audio-file|host-wav|state|subpreset|saved-state) targets+=("$1"); shift ;;
        *) echo "usage: $0 [--seconds N] [--build DIR] [--run DIR] [audio-file|host-wav|state|subpreset|saved-state...]" >&2; exit 2 ;;
    esac
done

if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(audio-file host-wav state subpreset saved-state)
fi

if [[ ! -f "$build/build.ninja" ]]; then
    CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CC=clang CXX=clang++ \
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_FUZZERS=ON \
            -DORVEL_WARNINGS_AS_ERRORS=OFF
fi

ninja -C "$build" -j "${ORVEL_JOBS:-2}" orvel_fuzz_audio_file orvel_fuzz_host_wav orvel_fuzz_state orvel_fuzz_subpreset orvel_fuzz_make_seeds \
    orvel_fuzz_saved_state

bin="$PWD/$build/bin"
seeds="$PWD/bench/fuzz/seeds/audio"
dict="$PWD/bench/fuzz/state.dict"
mkdir -p "$run"
run="$(cd "$run" && pwd)"
found=()

for target in "${targets[@]}"; do
    folder="$run/$target"
    mkdir -p "$folder/corpus" "$folder/artifacts"

    # What each target reads, how long an input may take and how much one allocation may hold:
    # a file read for what it holds takes far less than a second and 100 MB (the sanitizers make
    # the code about three times slower); a state loads while an audio thread plays.
    # Undefined behaviour in our code always stops a run. JUCE's own objects report theirs and go
    # on (cmake/OrvelJuce.cmake): the audio targets list it below (each place once) and keep
    # looking for faults in ours; the state targets stop on it too, as they always have.
    case "$target" in
        audio-file)
            binary=orvel_fuzz_audio_file
            cp -n "$seeds"/* "$folder/corpus/"
            ubsan=halt_on_error=0
            options=(-max_len=32768 -timeout=5 -malloc_limit_mb=100 -rss_limit_mb=2048) ;;
        host-wav)
            binary=orvel_fuzz_host_wav
            cp -n "$seeds"/*.wav "$folder/corpus/"
            ubsan=halt_on_error=0
            options=(-max_len=32768 -timeout=5 -malloc_limit_mb=100 -rss_limit_mb=2048) ;;
        saved-state)
            # JUCE's parser and lilv run inside JUCE's objects, whose undefined behaviour is
            # listed, not stopped at; lilv's complaints about a state go to standard error, closed.
            binary=orvel_fuzz_saved_state
            cp -n "$PWD/bench/fuzz/seeds/saved-state"/* "$folder/corpus/"
            ubsan=halt_on_error=0
            options=(-max_len=16384 -timeout=10 -malloc_limit_mb=100 -rss_limit_mb=2048 -close_fd_mask=2
                     "-dict=$PWD/bench/fuzz/saved-state.dict") ;;
        state|subpreset)
            binary=orvel_fuzz_$target
            if [[ ! -d "$run/state-seeds" ]]; then
                (cd "$run" && "$bin/orvel_fuzz_make_seeds" state-seeds subpreset-seeds)
            fi
            cp -n "$run/$target-seeds"/* "$folder/corpus/"
            ubsan=halt_on_error=1
            options=(-max_len=16384 -timeout=20 "-dict=$dict") ;;
    esac

    echo "== $target: $seconds s"
    status=0
    (cd "$folder" && UBSAN_OPTIONS="$ubsan" "$bin/$binary" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
        -artifact_prefix=artifacts/ corpus > fuzz.log 2>&1) || status=$?

    grep -E "^(#[0-9]+.*DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)" "$folder/fuzz.log" || true

    if [[ $status -eq 0 ]] && grep -q "runtime error" "$folder/fuzz.log"; then
        echo "undefined behaviour inside JUCE, reported and passed over:"
        grep -o "[^ ]*: runtime error: .*" "$folder/fuzz.log" | sort -u | sed 's/^/  /'
    fi

    if [[ $status -ne 0 ]]; then
        echo "$target found something (status $status): $folder/fuzz.log" >&2
        grep -E "^(==[0-9]+==ERROR|SUMMARY|.*fuzzer: |artifact_prefix=|Test unit written to)" "$folder/fuzz.log" | head -n 8 >&2 || true
        found+=("$target")
    fi
done

if [[ ${#found[@]} -gt 0 ]]; then
    echo "found something: ${found[*]}" >&2
    exit 1
fi

echo "nothing found in ${targets[*]}"
