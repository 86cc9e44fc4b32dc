#!/usr/bin/env bash
# The default sound with a new cutoff before every host block, against Calf Filter (Debian's
# calf-plugins) automated the same way: orvel-host bench at 48 kHz, block 512, on noise, the two
# interleaved in one run, every measurement pinned to one core (ORVEL_BENCH_CPU, default the
# last). The cutoff takes two values in turn (500 Hz and 2 kHz), so every block starts a new
# ramp. A narrower and quicker run than scripts/host-bench.sh, for this one ratio.
#
# Each round measures every row once, in turn. Printed per row: the minimum and the median over
# the rounds in ns per stereo frame, and against Calf Filter the ratio of the minima and the
# median of the rounds' own ratios (each round's rows saw the same conditions). ORVEL_BUILD names
# the build folder (default build); ORVEL_BEFORE_BUILD a second one (e.g. a copy of an earlier
# build) whose rows run in the same rounds, marked "before". The load average is printed before
# and after the run.
#
# Usage: scripts/automated-bench.sh [ROUNDS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-15}
seconds=${2:-3}
cpu=${ORVEL_BENCH_CPU:-$(($(nproc) - 1))}
calf=/usr/lib/lv2/calf.lv2

work="$(mktemp -d)"
export VARNOCK_ROOT="$work/root"
trap 'rm -rf "$work"' EXIT
mkdir -p "$VARNOCK_ROOT"

builds=("${ORVEL_BUILD:-build}")
labels=("")

if [[ -n "${ORVEL_BEFORE_BUILD:-}" ]]; then
    builds+=("$ORVEL_BEFORE_BUILD")
    labels+=(" (before)")
fi

host=${builds[0]}/bin/orvel-host
"$host" info --plugin "$calf" --plugin-name "Calf Filter" > /dev/null 2>&1 \
    || { echo "Calf Filter is not installed (scripts/install-deps.sh --bench installs it)" >&2; exit 1; }

# name | host | plug-in arguments (tab-separated)
names=("Calf Filter, defaults (LP 12 at 2 kHz), automated")
commands=("$host	--plugin	$calf	--plugin-name	Calf Filter	--automate	Frequency=500,2000")

for index in "${!builds[@]}"; do
    build=${builds[$index]}
    for format in LV2 VST3; do
        bundle="$build/plugins/$format/Orvel Filter.$(tr '[:upper:]' '[:lower:]' <<< "$format")"
        [[ -e "$bundle" ]] || { echo "missing: $bundle (build first)" >&2; exit 1; }
        names+=("Orvel Filter $format, defaults (Morph 24), automated${labels[$index]}")
        commands+=("$build/bin/orvel-host	--plugin	$bundle	--automate	Cutoff=500 Hz,2 kHz")
    done
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
raw="$work/raw.tsv"

for (( round = 1; round <= rounds; ++round )); do
    for index in "${!names[@]}"; do
        IFS=$'\t' read -r -a command <<< "${commands[$index]}"
        ns=$(taskset -c "$cpu" "${command[0]}" bench "${command[@]:1}" --block 512 --rate 48000 --seconds "$seconds" \
                 | sed -n 's/^ns per stereo frame: //p')
        printf '%s\t%s\t%s\n' "$round" "$index" "$ns" >> "$raw"
    done
done

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

printf '%s\n' "${names[@]}" > "$work/names"
python3 - "$work/names" "$raw" "$rounds" <<'PY'
import statistics, sys

names = [line.rstrip("\n") for line in open(sys.argv[1])]
figures = {}
for line in open(sys.argv[2]):
    round_, index, ns = line.split()
    figures.setdefault(int(index), {})[int(round_)] = float(ns)

calf = figures[0]
print(f"{sys.argv[3]} rounds, block 512, ns per stereo frame.")
print()
print("| configuration | minimum | median | minimum / Calf's | median of the rounds' ratios to Calf |")
print("|---|---|---|---|---|")
for index, name in enumerate(names):
    values = figures[index]
    ratios = [values[r] / calf[r] for r in values if r in calf]
    print(f"| {name} | {min(values.values()):.2f} | {statistics.median(values.values()):.2f} | "
          f"{min(values.values()) / min(calf.values()):.2f} | {statistics.median(ratios):.2f} |")
PY
