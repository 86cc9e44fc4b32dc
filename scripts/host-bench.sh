#!/usr/bin/env bash
# The side-by-side cost table of bench/README.md: orvel-host bench at 48 kHz with blocks of 512
# samples, Orvel Filter (VST3 and LV2) beside Debian's Calf Filter and Calf Phaser, all in one
# run. Each line is the best of three runs of 20 s of noise; figures are ns per stereo frame.
set -euo pipefail
cd "$(dirname "$0")/.."

host=build/bin/orvel-host
vst3="build/plugins/VST3/Orvel Filter.vst3"
lv2="build/plugins/LV2/Orvel Filter.lv2"
calf=/usr/lib/lv2/calf.lv2
export VARNOCK_ROOT="$(mktemp -d)"
trap 'rm -rf "$VARNOCK_ROOT"' EXIT

best() {
    local best=""
    for _ in 1 2 3; do
        local ns
        ns=$("$host" bench --rate 48000 --block 512 --seconds 20 "$@" | sed -n 's/^ns per stereo frame: //p')
        if [[ -z "$best" ]] || awk -v a="$ns" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ns; fi
    done
    echo "$best"
}

row() {
    local label=$1; shift
    printf '| %s | %s |\n' "$label" "$(best "$@")"
}

echo "| configuration | ns per stereo frame |"
echo "|---|---|"
row "Orvel Filter VST3, defaults (Morph 24), no oversampling" --plugin "$vst3"
row "Orvel Filter VST3, defaults, 1 stage" --plugin "$vst3" --oversampling 1
row "Orvel Filter VST3, defaults, 2 stages" --plugin "$vst3" --oversampling 2
row "Orvel Filter LV2, defaults, no oversampling" --plugin "$lv2"
row "Orvel Filter LV2, defaults, 1 stage" --plugin "$lv2" --oversampling 1
row "Orvel Filter LV2, defaults, 2 stages" --plugin "$lv2" --oversampling 2
row "Orvel Filter VST3, LP 12, no oversampling" --plugin "$vst3" --mode "LP 12"
row "Orvel Filter VST3, LP 24, no oversampling" --plugin "$vst3" --mode "LP 24"
row "Orvel Filter VST3, Phaser 6 +, no oversampling" --plugin "$vst3" --mode "Phaser 6 +"
row "Calf Filter (LV2), 12 dB/oct low-pass (mode 0)" --plugin "$calf" --plugin-name "Calf Filter" --param Mode=0
row "Calf Filter (LV2), 24 dB/oct low-pass (mode 1)" --plugin "$calf" --plugin-name "Calf Filter" --param Mode=1
row "Calf Phaser (LV2), defaults (6 stages)" --plugin "$calf" --plugin-name "Calf Phaser"
