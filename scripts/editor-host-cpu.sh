#!/usr/bin/env bash
# What the open editor costs in jalv, side by side with x42 fil4's UI (package x42-plugins): both
# plug-ins in jalv.gtk3 with their UIs shown, fed the same noise from LSP's noise generator in a
# headless jalv, on a JACK dummy server (48 kHz, 512 frames) and an X server of their own.
#
#   scripts/editor-host-cpu.sh [--signal pink|silence] [--scale F] [--seconds S] [--rounds N]
#                              [--cpus LIST] [--capture FILE.png] [--build DIR] [--fil4-spectrum]
#   scripts/editor-host-cpu.sh --ardour LV2|VST3 [--seconds S] [--rounds N] [--cpus LIST]
#                              [--capture FILE.png] [--build DIR]
#
# --ardour: Ardour 7 (package ardour) on the same JACK server, one track whose first plug-in
# (LSP's noise generator) plays pink noise into Orvel Filter in the format given; the rounds run
# first with the editor closed, then with it open from the mixer strip; per thread of Ardour's
# process: its GUI thread (the editor's message thread), the analysers, the thread of JACK's
# process callback (Ardour's audio engine) and the rest. ORVEL_EDITOR_CPU_PERF=FILE records a
# perf profile (of Ardour's process with the editor open, or of the jalv hosting Orvel Filter)
# over S seconds before the rounds.
#
# Every round measures both processes over the same S seconds: the CPU time of each thread
# (/proc/<pid>/task/*/schedstat), in % of one core. Printed per round, then the medians:
# the whole process, its GUI thread (the one jalv started with: GTK's loop, and the editor's
# message thread), the analyser threads, and the rest (JACK's process thread with the plug-in's
# audio, JUCE's and GTK's helpers). --scale sets the editor's stored scale factor before it
# opens (fil4's UI keeps its own size). --cpus pins everything started here (taskset).
# --capture writes the X screen after the last round (look at it: both UIs, both showing noise).
# fil4's UI shows no spectrum until asked ("Spectrum: Off", its default): --fil4-spectrum turns
# its analyser on (a click on the selector's next arrow), so both UIs draw the noise's spectrum.
# ORVEL_EDITOR_CPU_KEEP=DIR keeps the run's folder (the servers' and hosts' logs) there.
set -euo pipefail
cd "$(dirname "$0")/.."

signal=pink scale=1 seconds=10 rounds=5 cpus="" capture="" build=build ardour="" fil4_spectrum=""
while [ $# -gt 0 ]; do
    case "$1" in
        --signal) signal=$2; shift ;;
        --scale) scale=$2; shift ;;
        --seconds) seconds=$2; shift ;;
        --rounds) rounds=$2; shift ;;
        --cpus) cpus=$2; shift ;;
        --capture) capture=$(realpath -m "$2"); shift ;;
        --build) build=$2; shift ;;
        --ardour) ardour=$2; shift ;;
        --fil4-spectrum) fil4_spectrum=1 ;;
        *) echo "usage: $0 [--signal pink|silence] [--scale F] [--seconds S] [--rounds N] [--cpus LIST] [--capture FILE.png] [--build DIR] [--fil4-spectrum] [--ardour LV2|VST3]" >&2; exit 2 ;;
    esac
    shift
done

uri="https://varnock.audio/plugins/orvel-filter"
fil4="http://gareus.org/oss/lv2/fil4#stereo"
noise="http://lsp-plug.in/plugins/lv2/noise_generator_x1"
bundle="$build/plugins/LV2/Orvel Filter.lv2"
[ -f "$bundle/manifest.ttl" ] || { echo "no LV2 bundle in $bundle (scripts/build.sh OrvelFilter_LV2)" >&2; exit 1; }
for tool in jalv jalv.gtk3 jackd jack_connect Xvfb xdotool import; do
    command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh --hosts)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/orvel-editor-cpu.XXXXXX)"
logs=$work
. scripts/lib/hosts.sh
cleanup() {
    stop_started
    # The server's socket and its clients' futex files, which a server stopped by a signal leaves.
    [ -z "${JACK_DEFAULT_SERVER:-}" ] || rm -f /dev/shm/"jack_sem.$(id -u)_${JACK_DEFAULT_SERVER}_"* /dev/shm/"jack_${JACK_DEFAULT_SERVER}_"*
    [ -z "${ORVEL_EDITOR_CPU_KEEP:-}" ] || cp -r "$work" "$ORVEL_EDITOR_CPU_KEEP"
    rm -rf "$work"
}
trap cleanup EXIT

pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

own_home
export LV2_PATH="$work/lv2:/usr/lib/lv2"
mkdir -p "$VARNOCK_ROOT/Orvel Filter" "$work/lv2"
cp -r "$bundle" "$work/lv2/orvel-filter.lv2"
printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<GLOBAL_INFO EDITOR_SCALE_FACTOR="%s"/>\n' "$scale" \
    >"$VARNOCK_ROOT/Orvel Filter/global.settings"

start_xvfb 2560x1440x24 || { echo "Xvfb did not start" >&2; exit 1; }

# JACK keeps every server's name in one registry of eight places, and frees a dead server's
# place only when a server of the same name starts: a few fixed names, never one per run. A
# name taken by a run beside this one makes the next name's turn.
for try in 1 2 3; do
    start_jack jackd "orvel-editor-cpu-$try" 35 && break
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    [ "$try" -lt 3 ] || { echo "JACK did not start" >&2; tail -5 "$work/jackd.log" >&2; exit 1; }
done

# thread_times PID: "tid name ns" per thread.
thread_times() {
    local task
    for task in /proc/"$1"/task/*; do
        [ -r "$task/schedstat" ] || continue
        printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" "$(cut -d' ' -f1 "$task/schedstat")"
    done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [ -n "$ardour" ]; then
    . scripts/editor-host-cpu/ardour.sh
    exit 0
fi

# The console jalv quits at the end of its input: it reads from a pipe this script holds open.
mkfifo "$work/noise-input"
exec 4<>"$work/noise-input"
"${pin[@]}" jalv -n noise -c cs_1=1 -c na_1=0.25 "$noise" <&4 >"$work/noise.log" 2>&1 &
pids+=($!)
start orvel jalv.gtk3 -n orvel "$uri"
orvel_pid=$last_pid
start fil4 jalv.gtk3 -n fil4 "$fil4"
fil4_pid=$last_pid

# audio_ports CLIENT input|output: the client's audio ports of that direction.
audio_ports() {
    jack_lsp -p -t 2>/dev/null | awk -v c="$1:" -v dir="$2" '
        /^[^ \t]/ { port = (index ($0, c) == 1) ? $0 : ""; isdir = 0; next }
        port && /properties:/ { isdir = index ($0, dir) > 0; next }
        port && isdir && /audio/ { print port }'
}

wait_for 30 bash -c "jack_lsp 2>/dev/null | grep -q '^orvel:' && jack_lsp 2>/dev/null | grep -q '^fil4:' && jack_lsp 2>/dev/null | grep -q '^noise:'" ||
    { echo "the three jalv clients did not all appear" >&2; tail -5 "$work"/*.log >&2; exit 1; }
sleep 1

if [ "$signal" = pink ]; then
    out="$(audio_ports noise output | head -1)"
    for client in orvel fil4; do
        audio_ports "$client" input | head -2 | while read -r in; do jack_connect "$out" "$in"; done
    done
    # Both hear it, so both UIs show it.
    for client in orvel fil4; do
        [ "$(jack_lsp -c 2>/dev/null | awk -v c="$client:" 'index ($0, c) == 1 { p = 1; next } /^[^ \t]/ { p = 0 } p && /noise:/' | wc -l)" -ge 1 ] ||
            { echo "the noise reaches no input of $client" >&2; jack_lsp -c -p -t >&2; exit 1; }
    done
fi

# No window manager: both windows open at the origin. Side by side, each fully on the screen
# (ours is 1492 wide at scale 2), the pointer off both (a tooltip or a hover would cost too).
wait_for 30 bash -c "xdotool search --onlyvisible --pid $fil4_pid >/dev/null && xdotool search --onlyvisible --pid $orvel_pid >/dev/null" ||
    { echo "a jalv window did not show" >&2; exit 1; }
for window in $(xdotool search --onlyvisible --pid "$fil4_pid"); do xdotool windowmove "$window" 1540 0; done

# fil4's "Spectrum" selector (its UI at 1540, 0 keeps its own size): its "next" arrow turns the
# analyser on. The selector's text changes from "Off", or the click missed.
if [ -n "$fil4_spectrum" ]; then
    sleep 3 # fil4's UI draws its controls
    selector() { import -window root -crop 60x24+2250+268 "$work/selector-$1.ppm"; }
    selector off
    xdotool mousemove 2295 279 click 1
    sleep 1
    selector on
    if cmp -s "$work/selector-off.ppm" "$work/selector-on.ppm"; then
        echo "fil4's spectrum selector did not change: its UI is not where this script clicks" >&2
        exit 1
    fi
fi
xdotool mousemove 2550 1430

sleep 8 # windows mapped, first paints, analysers started

# Now and then (about one run in fifteen) jalv's JACK client for Orvel Filter never finishes a
# cycle from its first: its process thread waits inside libjack for a wake-up the server never
# gives (gdb: no thread is in the plug-in), and the server logs an xrun for it every cycle. Such
# a run measures an editor with no audio: it stops here instead of printing figures.
if [ "$(grep -c 'client = orvel was not finished' "$work/jackd.log")" -gt 200 ]; then
    echo "jalv's JACK client for Orvel Filter never finishes its cycles (its process thread waits inside libjack): run again" >&2
    exit 1
fi

summary() { # summary PID BEFORE AFTER SECONDS -> "total gui analysers rest"
    awk -v pid="$1" -v s="$4" '
        FNR == NR { before[$1] = $3; next }
        { d = $3 - before[$1]; total += d
          if ($1 == pid) gui += d; else if ($2 == "Analyzer") analysers += d; else rest += d }
        END { printf "%.2f %.2f %.2f %.2f\n", total / s / 1e7, gui / s / 1e7, analysers / s / 1e7, rest / s / 1e7 }' "$2" "$3"
}

[ -z "${ORVEL_EDITOR_CPU_PERF:-}" ] || perf record -q -F 1000 --call-graph dwarf,16384 -p "$orvel_pid" -o "$ORVEL_EDITOR_CPU_PERF" -- sleep "$seconds" >/dev/null 2>&1

echo "signal $signal, editor scale $scale, $rounds rounds of ${seconds} s; % of one core: process (GUI thread, analysers, rest)"
for round in $(seq 1 "$rounds"); do
    thread_times "$orvel_pid" >"$work/orvel-before"
    thread_times "$fil4_pid" >"$work/fil4-before"
    sleep "$seconds"
    thread_times "$orvel_pid" >"$work/orvel-after"
    thread_times "$fil4_pid" >"$work/fil4-after"
    read -r ot og oa orr < <(summary "$orvel_pid" "$work/orvel-before" "$work/orvel-after" "$seconds")
    read -r ft fg fa fr < <(summary "$fil4_pid" "$work/fil4-before" "$work/fil4-after" "$seconds")
    echo "round $round: orvel $ot ($og, $oa, $orr)  fil4 $ft ($fg, $fa, $fr)"
    echo "$ot $og $oa $orr $ft $fg $fa $fr" >>"$work/rounds"
done

[ -z "$capture" ] || import -window root "$capture"

col() { awk -v c="$1" '{ print $c }' "$work/rounds" | median; }
echo "median: orvel $(col 1) ($(col 2), $(col 3), $(col 4))  fil4 $(col 5) ($(col 6), $(col 7), $(col 8))"
