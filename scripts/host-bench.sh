#!/usr/bin/env bash
# The side-by-side cost table of bench/FIGURES.md (method in bench/README.md): the built Orvel Filter beside other filter
# plug-ins (Debian's calf-plugins, lsp-plugins-lv2 and x42-plugins; scripts/install-deps.sh
# --bench installs them) and beside a plug-in that does nothing (x42's Stereo Routing in its
# straight bypass), all through orvel-host at 48 kHz on noise, in one interleaved run pinned to
# one core.
#
# Every configuration runs at host blocks of 16 to 512 samples. Its cost per host block is
# fitted as a + b·N over those block sizes: a is the fixed cost of a block (the plug-in's and
# the host's), b the cost of a stereo frame. The fit is a straight line through the figures per
# frame against 1/N (least squares on the medians, a the slope, b the intercept): a loaded
# machine slows every figure by a share of itself, which this weighs alike at every block size. The do-nothing
# plug-in's a is the host's own share, which the column "a net" takes off. Rows marked
# "automated" get a new cutoff before every block (--automate, two values in turn), so every
# block starts a new ramp; their ratio to the same configuration held steady is the cost of
# automation.
#
# Every configuration is set up once through its own saved state: the settings are applied
# directly (--mode, --oversampling, --param) in a short render that saves the state, and every
# measurement restores that state (--state-in). The output level of each measurement must equal
# the level of a run configured directly (within 0.1 dB), so a setting that did not take stops
# the script instead of measuring the wrong thing.
#
# Then ROUNDS rounds (default 9), each running every configuration at every block size once in
# turn, SECONDS of audio each (default 3), and, when the benchmarks are built, the LP 12, LP 24
# and Morph 24 engines alone (orvel_bench FilterSteady, block 512), so that "LP 12 against its
# engine" is a same-run ratio too. A figure is the median over the rounds (ORVEL_BENCH_STAT=min:
# the minimum), in ns per stereo frame of the plug-in's process call with its wrapper and the
# host's call around it. Only same-run ratios mean much on a shared machine: every configuration
# saw the same conditions. Single runs on a loaded machine fall into a fast and a slow group
# (about 1.6 times apart, whichever build); the minimum is then the steadier figure.
#
# The host writes an LV2 plug-in's transport position (time:Position) as Ardour and jalv do: in the
# first block only, as the transport never changes here (orvel-host's --position changes).
# ORVEL_BENCH_POSITION=every-block writes it into every block instead, as JUCE's own host does
# (rows of this build's host only: an earlier build's host always writes it into every block).
#
# Other vendors' plug-ins that are not installed are left out (with a note), so the script
# still measures Orvel Filter's own rows. ORVEL_BUILD names the build folder to measure
# (default build); ORVEL_BEFORE_BUILD names a second one (e.g. a copy of an earlier build) whose
# Orvel Filter rows run in the same rounds, marked "before". ORVEL_BENCH_CPU is the core to pin
# to (default the last one), ORVEL_BENCH_BLOCKS the block sizes (default "16 32 64 128 256 512").
# ORVEL_BENCH_RAW keeps every single figure in that file (and the configurations' names in
# that file's name with .names added).
#
# Usage: scripts/host-bench.sh [ROUNDS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-9}
seconds=${2:-3}
cpu=${ORVEL_BENCH_CPU:-$(($(nproc) - 1))}
read -r -a blockSizes <<< "${ORVEL_BENCH_BLOCKS:-16 32 64 128 256 512}"
calf=/usr/lib/lv2/calf.lv2
lsp=http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo
null=http://gareus.org/oss/lv2/stereoroute

work="$(mktemp -d)"
export VARNOCK_ROOT="$work/root"
trap 'rm -rf "$work"' EXIT
mkdir -p "$VARNOCK_ROOT"
raw=${ORVEL_BENCH_RAW:-$work/raw.tsv}
: > "$raw"

builds=("${ORVEL_BUILD:-build}")
labels=("")

if [[ -n "${ORVEL_BEFORE_BUILD:-}" ]]; then
    builds+=("$ORVEL_BEFORE_BUILD")
    labels+=(" (before)")
fi

for build in "${builds[@]}"; do
    for needed in "$build/bin/orvel-host" "$build/plugins/VST3/Orvel Filter.vst3" "$build/plugins/LV2/Orvel Filter.lv2"; do
        [[ -e "$needed" ]] || { echo "missing: $needed (build first)" >&2; exit 1; }
    done
done

host=${builds[0]}/bin/orvel-host

# An other vendor's plug-in is there when the host can describe it.
declare -A installed
for peer in "$calf" "$lsp" "$null"; do
    if "$host" info --plugin "$peer" --plugin-name "Calf Filter" > /dev/null 2>&1 \
        || "$host" info --plugin "$peer" > /dev/null 2>&1; then
        installed[$peer]=1
    else
        echo "not installed, left out: $peer (scripts/install-deps.sh --bench installs it)" >&2
    fi
done

# A short noise file for the renders that save the states.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/noise.wav" synth 1 whitenoise vol 0.25

ourCutoff="Cutoff=500 Hz,2 kHz"
calfCutoff="Frequency=500,2000"

# name | plug-in | plug-in name | automation (empty: steady) | settings...
configs=()
for index in "${!builds[@]}"; do
    lv2="${builds[$index]}/plugins/LV2/Orvel Filter.lv2"
    vst3="${builds[$index]}/plugins/VST3/Orvel Filter.vst3"
    label=${labels[$index]}
    configs+=(
        "Orvel Filter LV2, defaults (Morph 24)$label|$lv2|||"
        "Orvel Filter LV2, LP 12 at 2 kHz$label|$lv2|||--mode|LP 12|--param|Cutoff=2000"
        "Orvel Filter LV2, LP 24 at 2 kHz$label|$lv2|||--mode|LP 24|--param|Cutoff=2000"
        "Orvel Filter LV2, Comb +$label|$lv2|||--mode|Comb +"
        "Orvel Filter LV2, Phaser 6 +$label|$lv2|||--mode|Phaser 6 +"
        "Orvel Filter VST3, defaults (Morph 24)$label|$vst3|||"
        "Orvel Filter VST3, LP 12 at 2 kHz$label|$vst3|||--mode|LP 12|--param|Cutoff=2000"
        "Orvel Filter LV2, defaults (Morph 24), automated$label|$lv2||$ourCutoff|"
        "Orvel Filter LV2, LP 12 at 2 kHz, automated$label|$lv2||$ourCutoff|--mode|LP 12|--param|Cutoff=2000"
        "Orvel Filter LV2, LP 24 at 2 kHz, automated$label|$lv2||$ourCutoff|--mode|LP 24|--param|Cutoff=2000"
    )
done
configs+=(
    "Calf Filter, defaults (LP 12 at 2 kHz)|$calf|Calf Filter||"
    "Calf Filter, LP 24 at 2 kHz|$calf|Calf Filter||--param|Mode=24dB/oct Lowpass"
    "Calf Filter, defaults (LP 12 at 2 kHz), automated|$calf|Calf Filter|$calfCutoff|"
    "Calf Filter, LP 24 at 2 kHz, automated|$calf|Calf Filter|$calfCutoff|--param|Mode=24dB/oct Lowpass"
    "Calf Phaser, defaults|$calf|Calf Phaser||"
    "Calf Flanger, defaults|$calf|Calf Flanger||"
    "LSP Parametric Equalizer x16 Stereo, band 0 LP 24 (x2) at 2 kHz|$lsp|||--param|sym:ft_0=Lo-pass|--param|sym:s_0=x2|--param|sym:f_0=2000"
    "x42 Stereo Routing, straight bypass (does nothing)|$null|||--param|Channel Assignment=No-OP: L->L, R->R (Straight Bypass)"
)

field() { sed -n "s/^$1: //p"; }

declare -a names plugin_args automation state_files levels

count=0
for config in "${configs[@]}"; do
    IFS='|' read -r -a parts <<< "$config"
    plugin=${parts[1]}

    if [[ "$plugin" != *"Orvel Filter"* && -z "${installed[$plugin]:-}" ]]; then
        continue
    fi

    # The host of the row's own build: a plug-in of the earlier build runs in the earlier host.
    rowHost=$host
    [[ "$plugin" == "${ORVEL_BEFORE_BUILD:-//}"/* ]] && rowHost=$ORVEL_BEFORE_BUILD/bin/orvel-host

    args=(--plugin "$plugin")
    [[ -n "${parts[2]}" ]] && args+=(--plugin-name "${parts[2]}")
    settings=()
    for part in "${parts[@]:4}"; do
        [[ -n "$part" ]] && settings+=("$part")
    done

    state="$work/state-$count"
    "$rowHost" render "${args[@]}" "${settings[@]}" --in "$work/noise.wav" --out "$work/render.wav" --state-out "$state" > /dev/null
    direct=$("$rowHost" bench "${args[@]}" "${settings[@]}" --block 512 --seconds 2 | field "output rms")
    restored=$("$rowHost" bench "${args[@]}" --state-in "$state" --block 512 --seconds 2 | field "output rms")

    if ! awk -v a="${direct% dBFS}" -v b="${restored% dBFS}" 'BEGIN { d = a - b; exit !(d < 0.1 && d > -0.1) }'; then
        echo "${parts[0]}: the saved state plays at $restored, the direct settings at $direct" >&2
        exit 1
    fi

    names[$count]=${parts[0]}
    position=()
    [[ -n "${ORVEL_BENCH_POSITION:-}" && "$rowHost" == "$host" ]] && position=(--position "$ORVEL_BENCH_POSITION")
    plugin_args[$count]=$(printf '%q ' "$rowHost" bench "${args[@]}" "${position[@]}")
    automation[$count]=${parts[3]}
    state_files[$count]=$state
    levels[$count]=${restored% dBFS}
    count=$((count + 1))
done

engines=()
for index in "${!builds[@]}"; do
    [[ -x "${builds[$index]}/bin/orvel_bench" ]] && engines+=("$index")
done

for (( round = 1; round <= rounds; ++round )); do
    for block in "${blockSizes[@]}"; do
        for (( index = 0; index < count; ++index )); do
            eval "command=(${plugin_args[$index]})"
            extra=()
            [[ -n "${automation[$index]}" ]] && extra=(--automate "${automation[$index]}")
            ns=$(taskset -c "$cpu" "${command[@]}" --state-in "${state_files[$index]}" "${extra[@]}" \
                     --block "$block" --rate 48000 --seconds "$seconds" | field "ns per stereo frame")
            printf '%s\t%s\t%s\n' "$index" "$block" "$ns" >> "$raw"
        done
    done

    for index in "${engines[@]}"; do
        taskset -c "$cpu" "${builds[$index]}/bin/orvel_bench" --benchmark_filter='^FilterSteady/(1|2|18)$' \
            --benchmark_min_time=0.5 --benchmark_format=csv 2> /dev/null \
            | awk -F, -v label="${labels[$index]}" '/^"FilterSteady/ { gsub (/"/, "", $1); split ($1, p, "/"); print "engine " p[2] label "\t512\t" $3 / 512 }' >> "$raw"
    done

    echo "round $round of $rounds done (load average $(cut -d' ' -f1-3 /proc/loadavg))" >&2
done

names_file="${ORVEL_BENCH_RAW:+$ORVEL_BENCH_RAW.names}"
names_file=${names_file:-$work/names.tsv}
: > "$names_file"
for (( index = 0; index < count; ++index )); do
    printf '%s\t%s\t%s\t%s\n' "$index" "${names[$index]}" "${levels[$index]}" "${automation[$index]:+1}" >> "$names_file"
done

python3 - "$names_file" "$raw" "$rounds" "${blockSizes[*]}" "${ORVEL_BENCH_STAT:-median}" <<'PY'
import statistics, sys

names_file, raw_file, rounds, blocks = sys.argv[1], sys.argv[2], sys.argv[3], [int(b) for b in sys.argv[4].split()]
stat_name = sys.argv[5]
statistics.median = min if stat_name == "min" else statistics.median
rows = {}
for line in open(names_file):
    index, name, level, automated = line.rstrip("\n").split("\t")
    rows[index] = {"name": name, "level": level, "automated": automated == "1", "figures": {}}
engines = {}
for line in open(raw_file):
    key, block, ns = line.rstrip("\n").split("\t")
    if key.startswith("engine "):
        engines.setdefault(key[len("engine "):], []).append(float(ns))
    elif ns:
        rows[key]["figures"].setdefault(int(block), []).append(float(ns))

def fit(row):
    # Cost per frame y = b + a / N, least squares over the medians.
    points = [(1.0 / n, statistics.median(row["figures"][n])) for n in blocks if n in row["figures"]]
    mean_x = sum(x for x, _ in points) / len(points)
    mean_y = sum(y for _, y in points) / len(points)
    a = sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x, _ in points)
    return a, mean_y - a * mean_x

def median(row, n):
    return statistics.median(row["figures"][n]) if n in row["figures"] else float("nan")

for row in rows.values():
    row["a"], row["b"] = fit(row)

def find(name):
    return next((r for r in rows.values() if r["name"] == name), None)

null = next((r for r in rows.values() if "does nothing" in r["name"]), None)
calf = find("Calf Filter, defaults (LP 12 at 2 kHz)")
small, large = blocks[0], blocks[-1]

print(f"{'Minima' if stat_name == 'min' else 'Medians'} of {rounds} rounds; ns per stereo frame; a in ns per host block, b in ns per frame.")
print()
print(f"| configuration | output rms (dBFS) | a | a net of the host | b | block {small} | block {large} | {small}: / Calf Filter | {large}: / Calf Filter |")
print("|---|---|---|---|---|---|---|---|---|")
for row in rows.values():
    net = row["a"] - null["a"] if null else float("nan")
    ratio = lambda n: median(row, n) / median(calf, n) if calf else float("nan")
    print(f"| {row['name']} | {row['level']} | {row['a']:.0f} | {net:.0f} | {row['b']:.2f} | "
          f"{median(row, small):.2f} | {median(row, large):.2f} | {ratio(small):.2f} | {ratio(large):.2f} |")

print()
print(f"Automated against steady (ns per frame, block {large}):")
print()
print(f"| configuration | steady | automated | automated / steady | a steady | a automated |")
print("|---|---|---|---|---|---|")
for row in rows.values():
    if not row["automated"]:
        continue
    steady = find(row["name"].replace(", automated", ""))
    if steady is None:
        continue
    print(f"| {row['name']} | {median(steady, large):.2f} | {median(row, large):.2f} | "
          f"{median(row, large) / median(steady, large):.2f} | {steady['a']:.0f} | {row['a']:.0f} |")

if engines:
    print()
    print(f"The engines alone (orvel_bench FilterSteady, block 512, {stat_name}):")
    print()
    print("| engine | ns per frame |")
    print("|---|---|")
    for key, values in sorted(engines.items()):
        print(f"| mode {key} | {statistics.median(values):.2f} |")
PY
