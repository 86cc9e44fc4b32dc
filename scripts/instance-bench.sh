#!/usr/bin/env bash
# The instance table of bench/FIGURES.md: what another instance of the built Orvel Filter costs a
# host beside Calf Filter (Debian's calf-plugins), both through the same small lilv host
# (build/bin/orvel_instance_bench) in one interleaved run.
#
# ROUNDS rounds (default 11), each one run of the benchmark program with both plug-ins, pinned to
# one core (ORVEL_BENCH_CORE, default the last one) with the plug-ins' own threads, as a host's
# audio thread and the plug-ins' background work would share it. Per plug-in: the time to make,
# activate and run another instance (median and minimum of the rounds' means), the heap and the
# threads it holds once settled, the threads right after a batch of instances was made, the
# process's CPU time per instance and block of 512 with 1 and with 64 instances running (all its
# threads: the plug-ins' background work counts, other programs on the core do not), and the ratio
# 64 / 1, of the rounds' minima (noisy neighbours only ever add time) and as the median of each
# round's own ratio.
#
# ORVEL_BEFORE=DIR adds the LV2 bundle of another build folder (e.g. a build of an earlier commit)
# as "Orvel Filter before", run in a process of its own in every round (one process cannot load
# two bundles of one plug-in).
#
# Usage: scripts/instance-bench.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-11}
build=${ORVEL_BUILD:-build}
bench=$build/bin/orvel_instance_bench
core=${ORVEL_BENCH_CORE:-$(( $(nproc) - 1 ))}

[[ -x "$bench" ]] || { echo "missing: $bench (scripts/build.sh orvel_instance_bench)" >&2; exit 1; }

work="$(mktemp -d)"
export VARNOCK_ROOT="$work/root"
trap 'rm -rf "$work"' EXIT
mkdir -p "$VARNOCK_ROOT"

uri=https://varnock.audio/plugins/orvel-filter
before=()
[[ -n "${ORVEL_BEFORE:-}" ]] && before=(--plugin "Orvel Filter before=$ORVEL_BEFORE/plugins/LV2/Orvel Filter.lv2|$uri")

for (( round = 1; round <= rounds; ++round )); do
    taskset -c "$core" "$bench" --benchmark_out="$work/round-$round.json" --benchmark_out_format=json > /dev/null

    if (( ${#before[@]} )); then
        taskset -c "$core" "$bench" "${before[@]}" --benchmark_out="$work/round-$round-before.json" \
            --benchmark_out_format=json > /dev/null
    fi

    echo "round $round of $rounds done" >&2
done

python3 - "$work" "$rounds" <<'EOF'
import glob, json, statistics, sys

work, rounds = sys.argv[1], int(sys.argv[2])
figures = {}   # (plug-in, figure) -> one value per round

def keep(plugin, figure, value):
    figures.setdefault((plugin, figure), []).append(value)

for r in range(1, rounds + 1):
    runs = [run for f in sorted(glob.glob(f"{work}/round-{r}.json") + glob.glob(f"{work}/round-{r}-*.json"))
            for run in json.load(open(f))["benchmarks"]]
    perBlock = {}

    for run in runs:
        parts = run["name"].split("/")
        kind, plugin, arg = parts[0], parts[1], int(parts[2])
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]

        if kind == "AnotherInstance":
            keep(plugin, "create", run["real_time"] * scale)
            keep(plugin, "heap", run["heap_kB"])
            keep(plugin, "threads", run["threads"])
            keep(plugin, "threadsAtStart", run["threads_at_start"])
        elif kind == "ManyInstancesRunning":
            perBlock[(plugin, arg)] = run["cpu_time"] * scale / arg

    for (plugin, count), value in perBlock.items():
        keep(plugin, f"run{count}", value)

        if count == 64 and (plugin, 1) in perBlock:
            keep(plugin, "ratio", value / perBlock[(plugin, 1)])

plugins = sorted({p for p, _ in figures}, key=lambda p: (not p.startswith("Orvel Filter"), p))
med = lambda p, f: statistics.median(figures[(p, f)])
low = lambda p, f: min(figures[(p, f)])

print(f"| plug-in | another instance, µs (median / min of {rounds}) | heap held, kB | threads held | threads right after "
      f"| CPU µs per instance and block of 512, 1 running (min / median) | 64 running (min / median) "
      f"| 64 / 1 of the minima | 64 / 1, median of the rounds' ratios |")
print("|---|---|---|---|---|---|---|---|---|")
for p in plugins:
    print(f"| {p} | {med(p, 'create'):.0f} / {low(p, 'create'):.0f} | {med(p, 'heap'):.1f} | {med(p, 'threads'):.2f} "
          f"| {med(p, 'threadsAtStart'):.2f} | {low(p, 'run1'):.2f} / {med(p, 'run1'):.2f} | {low(p, 'run64'):.2f} / {med(p, 'run64'):.2f} "
          f"| {low(p, 'run64') / low(p, 'run1'):.3f} | {med(p, 'ratio'):.3f} |")
EOF
