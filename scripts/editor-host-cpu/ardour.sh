# Sourced by scripts/editor-host-cpu.sh --ardour FORMAT, with its X and JACK servers running:
# Ardour's window with one track (noise generator, then Orvel Filter), measured with the editor
# closed and then open.
format=$ardour
vst3_bundle="$build/plugins/VST3/Orvel Filter.vst3"
for tool in ardour ardour7-lua; do
    command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh --hosts)" >&2; exit 1; }
done

prepare_ardour_on_jack
# The noise generator's inline display would push the filter's row out of the strip's box.
ardour_config ui_config UI show-inline-display-by-default 0

if [ "$format" = VST3 ]; then
    [ -d "$vst3_bundle" ] || { echo "no VST3 bundle in $vst3_bundle" >&2; exit 1; }
    status=0
    ardour_scan_vst3 "$vst3_bundle" || status=$?
    [ $status -ne 2 ] || { echo "Ardour's VST3 scanner failed" >&2; exit 1; }
fi

session="$work/session" name="orvel-cpu-$(echo "$format" | tr '[:upper:]' '[:lower:]')"
ORVEL_CPU_FORMAT=$format ORVEL_CPU_SESSION_DIR="$session" timeout 120 ardour7-lua scripts/editor-host-cpu/ardour-noise-session.lua \
    >"$work/ardour-session.log" 2>&1 || true
grep -q "^ardour-cpu: ok" "$work/ardour-session.log" || { cat "$work/ardour-session.log" >&2; echo "no session" >&2; exit 1; }

start ardour ardour -a -n "$session/$name.ardour"
ardour_pid=$last_pid
await_ardour_session "$name" || { echo "Ardour showed no session window" >&2; exit 1; }
main=$found_window
xdotool windowmove "$main" 0 0
xdotool windowfocus "$main" key alt+m
sleep 3

# ardour_round LABEL: one round; prints and appends "gui analysers engine rest total".
ardour_round() {
    thread_times "$ardour_pid" >"$work/before"
    sleep "$seconds"
    thread_times "$ardour_pid" >"$work/after"
    awk -v pid="$ardour_pid" -v s="$seconds" '
        FNR == NR { before[$1] = $3; next }
        { d[$1] = $3 - before[$1]; name[$1] = $2 }
        END {
            # The busiest thread but the GUI thread and the analysers is JACK'\''s process callback.
            for (t in d) if (t != pid && name[t] != "Analyzer" && d[t] > engineNs) { engineNs = d[t]; engine = t }
            for (t in d) {
                total += d[t]
                if (t == pid) gui += d[t]; else if (name[t] == "Analyzer") analysers += d[t]; else if (t != engine) rest += d[t]
            }
            printf "%.2f %.2f %.2f %.2f %.2f %s\n", gui / s / 1e7, analysers / s / 1e7, engineNs / s / 1e7, rest / s / 1e7, total / s / 1e7, name[engine]
        }' "$work/before" "$work/after"
}

measure() { # measure LABEL
    : >"$work/rounds-$1"
    for round in $(seq 1 "$rounds"); do
        ardour_round >>"$work/rounds-$1"
        echo "$1 round $round: GUI, analysers, engine, rest, process: $(tail -1 "$work/rounds-$1")"
    done
    col() { awk -v c="$2" '{ print $c }' "$work/rounds-$1" | median; }
    echo "$1 median: GUI $(col "$1" 1), analysers $(col "$1" 2), engine $(col "$1" 3), rest $(col "$1" 4), process $(col "$1" 5)"
}

echo "Ardour, $format, pink noise, $rounds rounds of ${seconds} s; % of one core"
sleep 5
measure closed

xdotool mousemove 319 238 click --repeat 2 --delay 80 1
deadline=$((SECONDS + 30))
until xdotool search --onlyvisible --name "Orvel Filter" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { import -window root "$work/no-editor.png"; cp "$work/no-editor.png" /tmp/orvel-editor-cpu-no-editor.png; echo "Ardour opened no editor (screen: /tmp/orvel-editor-cpu-no-editor.png)" >&2; exit 1; }
    sleep 0.5
done
for window in $(xdotool search --onlyvisible --name "Orvel Filter"); do xdotool windowmove "$window" 900 100; done
xdotool mousemove 1910 1190   # nobody near either window: no tooltip, no hover
sleep 8
[ -z "${ORVEL_EDITOR_CPU_PERF:-}" ] || perf record -q -F 1000 --call-graph dwarf,16384 -p "$ardour_pid" -o "$ORVEL_EDITOR_CPU_PERF" -- sleep "$seconds" >/dev/null 2>&1
measure open
[ -z "$capture" ] || import -window root "$capture"
