#!/usr/bin/env bash
# The side-by-side cost table of bench/README.md: the built Orvel Filter beside other filter
# plug-ins (Debian's calf-plugins, lsp-plugins-lv2 and x42-plugins; scripts/install-deps.sh
# --bench installs them), all through orvel-host at 48 kHz on noise, in one interleaved run.
#
# Every configuration is set up once through its own saved state: the settings are applied
# directly (--mode, --oversampling, --param) in a short render that saves the state, and every
# measurement restores that state (--state-in). The output level of each measurement must equal
# the level of a run configured directly (within 0.1 dB), so a setting that did not take stops
# the script instead of measuring the wrong thing.
#
# Then ROUNDS rounds (default 11), each running every configuration once in turn, SECONDS of
# audio each (default 20); a configuration's figure is its minimum over the rounds, in ns per
# stereo frame (the time of the plug-in's process call, the wrapper included). Noisy neighbours
# on a shared machine only ever add time, so the minimum of interleaved rounds is the figure
# least disturbed by them, and every configuration saw the same conditions.
#
# Other vendors' plug-ins that are not installed are left out (with a note), so the script
# still measures Orvel Filter's own rows. ORVEL_BUILD names another build folder to measure
# (default build), e.g. a copy of an earlier build for a before-and-after table.
#
# Usage: scripts/host-bench.sh [ROUNDS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-11}
seconds=${2:-20}
build=${ORVEL_BUILD:-build}
host=$build/bin/orvel-host
vst3="$build/plugins/VST3/Orvel Filter.vst3"
lv2="$build/plugins/LV2/Orvel Filter.lv2"
calf=/usr/lib/lv2/calf.lv2
lsp=http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo
fil4="http://gareus.org/oss/lv2/fil4#stereo"

work="$(mktemp -d)"
export VARNOCK_ROOT="$work/root"
trap 'rm -rf "$work"' EXIT
mkdir -p "$VARNOCK_ROOT"

for needed in "$host" "$vst3" "$lv2"; do
    [[ -e "$needed" ]] || { echo "missing: $needed (build first)" >&2; exit 1; }
done

# An other vendor's plug-in is there when the host can describe it.
declare -A installed
for peer in "$calf" "$lsp" "$fil4"; do
    if "$host" info --plugin "$peer" --plugin-name "Calf Filter" > /dev/null 2>&1 \
        || "$host" info --plugin "$peer" > /dev/null 2>&1; then
        installed[$peer]=1
    else
        echo "not installed, left out: $peer (scripts/install-deps.sh --bench installs it)" >&2
    fi
done

# A short noise file for the renders that save the states.
sox -n -r 48000 -c 2 -b 32 -e floating-point "$work/noise.wav" synth 1 whitenoise vol 0.25

# name | block | plug-in arguments | settings
configs=(
    "Orvel Filter LV2, defaults (Morph 24)|512|--plugin|$lv2|"
    "Orvel Filter LV2, LP 12 at 2 kHz|512|--plugin|$lv2|--mode|LP 12|--param|Cutoff=2000"
    "Orvel Filter LV2, LP 24 at 2 kHz|512|--plugin|$lv2|--mode|LP 24|--param|Cutoff=2000"
    "Orvel Filter LV2, Phaser 8 +|512|--plugin|$lv2|--mode|Phaser 8 +"
    "Orvel Filter LV2, Comb +|512|--plugin|$lv2|--mode|Comb +"
    "Orvel Filter LV2, defaults, oversampling 1|512|--plugin|$lv2|--oversampling|1"
    "Orvel Filter LV2, defaults, oversampling 2|512|--plugin|$lv2|--oversampling|2"
    "Orvel Filter VST3, defaults (Morph 24)|512|--plugin|$vst3|"
    "Calf Filter, defaults (LP 12 at 2 kHz)|512|--plugin|$calf|--plugin-name|Calf Filter|"
    "Calf Filter, LP 24 at 2 kHz|512|--plugin|$calf|--plugin-name|Calf Filter|--param|Mode=24dB/oct Lowpass"
    "Calf Phaser, defaults|512|--plugin|$calf|--plugin-name|Calf Phaser|"
    "LSP Parametric Equalizer x16 Stereo, band 0 LP 24 (x2) at 2 kHz|512|--plugin|$lsp|--param|sym:ft_0=Lo-pass|--param|sym:s_0=x2|--param|sym:f_0=2000"
    "x42 fil4 (x42-eq stereo), defaults|512|--plugin|$fil4|"
    "Orvel Filter LV2, LP 12 at 2 kHz, block 16|16|--plugin|$lv2|--mode|LP 12|--param|Cutoff=2000"
    "Orvel Filter LV2, defaults (Morph 24), block 16|16|--plugin|$lv2|"
    "Orvel Filter VST3, LP 12 at 2 kHz, block 16|16|--plugin|$vst3|--mode|LP 12|--param|Cutoff=2000"
    "Orvel Filter VST3, LP 12 at 2 kHz|512|--plugin|$vst3|--mode|LP 12|--param|Cutoff=2000"
    "Orvel Filter VST3, defaults (Morph 24), block 16|16|--plugin|$vst3|"
    "Calf Filter, defaults, block 16|16|--plugin|$calf|--plugin-name|Calf Filter|"
)

field() { sed -n "s/^$1: //p"; }

# Only the configurations whose plug-in is there.
available=()
for config in "${configs[@]}"; do
    IFS='|' read -r -a parts <<< "$config"
    plugin=${parts[3]}
    if [[ "$plugin" == "$vst3" || "$plugin" == "$lv2" || -n "${installed[$plugin]:-}" ]]; then
        available+=("$config")
    fi
done
configs=("${available[@]}")

declare -a names blocks plugin_args state_files best levels

for index in "${!configs[@]}"; do
    IFS='|' read -r -a parts <<< "${configs[$index]}"
    names[$index]=${parts[0]}
    blocks[$index]=${parts[1]}
    rest=("${parts[@]:2}")

    # The plug-in's own arguments (--plugin, --plugin-name) and the settings after them.
    args=()
    settings=()
    i=0
    while (( i < ${#rest[@]} )); do
        case "${rest[$i]}" in
            --plugin|--plugin-name) args+=("${rest[$i]}" "${rest[$((i + 1))]}"); i=$((i + 2)) ;;
            "") i=$((i + 1)) ;;
            *) settings+=("${rest[$i]}" "${rest[$((i + 1))]}"); i=$((i + 2)) ;;
        esac
    done

    plugin_args[$index]=$(printf '%q ' "${args[@]}")
    state="$work/state-$index"
    state_files[$index]=$state

    "$host" render "${args[@]}" "${settings[@]}" --in "$work/noise.wav" --out "$work/render.wav" --state-out "$state" > /dev/null
    direct=$("$host" bench "${args[@]}" "${settings[@]}" --block "${blocks[$index]}" --seconds 2 | field "output rms")
    restored=$("$host" bench "${args[@]}" --state-in "$state" --block "${blocks[$index]}" --seconds 2 | field "output rms")

    if ! awk -v a="${direct% dBFS}" -v b="${restored% dBFS}" 'BEGIN { d = a - b; exit !(d < 0.1 && d > -0.1) }'; then
        echo "${names[$index]}: the saved state plays at $restored, the direct settings at $direct" >&2
        exit 1
    fi

    levels[$index]=${restored% dBFS}
done

for (( round = 1; round <= rounds; ++round )); do
    for index in "${!configs[@]}"; do
        eval "args=(${plugin_args[$index]})"
        ns=$("$host" bench "${args[@]}" --state-in "${state_files[$index]}" --block "${blocks[$index]}" \
                     --rate 48000 --seconds "$seconds" | field "ns per stereo frame")

        if [[ -z "${best[$index]:-}" ]] || awk -v a="$ns" -v b="${best[$index]}" 'BEGIN { exit !(a < b) }'; then
            best[$index]=$ns
        fi
    done
    echo "round $round of $rounds done" >&2
done

echo "| configuration | block | output rms (dBFS) | ns per stereo frame (minimum of $rounds) |"
echo "|---|---|---|---|"
for index in "${!configs[@]}"; do
    printf '| %s | %s | %s | %s |\n' "${names[$index]}" "${blocks[$index]}" "${levels[$index]}" "${best[$index]}"
done
