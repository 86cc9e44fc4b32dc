#!/usr/bin/env bash
# Runs the built plug-in in hosts from Debian's packages, as a user would, and checks what the
# host sees of it.
#
#   scripts/host-check.sh [--jalv] [--ardour] [--ardour-gui] [--build DIR]   (none named: every part)
#
# --jalv    jalv.gtk3 with the LV2 (CI runs this part): the editor opens in jalv's window; the
#           Cutoff knob dragged there reaches jalv (its saved control value); 200 %, 150 % and
#           100 % are chosen in the editor's settings menu and jalv's window must take each
#           size; the window is resized (the stored factor stays); the session is saved (File >
#           Save), closed (File > Quit) and loaded again (jalv -l), where host and plug-in hold
#           what was saved.
# --ardour  Ardour 7 (package ardour, scripts/install-deps.sh --hosts) through its session tool
#           ardour7-lua, no window, with the LV2 and the VST3: the host's controls start at the
#           plug-in's values, a value set by the host and Dry Wet automation survive a session
#           save and reload, and the automation plays back (scripts/host-check/ardour-session.lua).
# --ardour-gui  Ardour 7's window on JACK, with the LV2 and the VST3: the plug-in's editor opens
#           from the mixer strip; while the transport rolls, the editor's Save dialog opens and
#           Ardour's clock must go on moving and Ctrl+S saving while it is open, then a name typed
#           into it saves the preset; while the transport rolls, the Cutoff knob is turned in the
#           editor over a lane in Touch mode; 50 % is chosen in the editor's settings menu, and
#           the window must fit the editor, shown at the stored factor; the window is closed
#           alone (the editor's analyser threads end) and opened again at that size; 150 % is
#           chosen and the window must fit again; the editor window is resized (the stored
#           factor stays); the session is saved and Ardour closed; the session tool then finds
#           the knob's movement in the lane and plays it back. With the LV2, Ardour then starts
#           twice more: the window saved open comes back with the session, and, saved closed,
#           is opened from the mixer strip; each time the first editor must open at 150 % in a
#           window fitted to it.
#           In a session without automation, with the LV2 and the VST3, a preset saved from
#           Ardour's plug-in window and loaded again after a knob turned brings the knob back, with
#           Ardour still answering and the preset not marked as modified.
#
# Everything runs in a folder of its own (HOME, VARNOCK_ROOT, copies of the bundles), on an X
# server (Xvfb -noreset) and a JACK server (dummy driver, 48 kHz, 512 frames) the script starts
# and stops; no network is used. Logs of a failed run stay in BUILD/host-check/, with a capture of
# the screen at the failure; captures of the window sizes chosen stay in
# BUILD/host-check-captures/ after every run.
set -euo pipefail

# JACK keeps every server's registration, memory and sockets in /dev/shm, and its registry holds
# eight servers: a server killed without its cleanup stays registered under its name, and once
# eight such names fill the registry every new server is refused ("Too many servers already
# active"), whatever ran them. Where a mount namespace can be made (as root), the check runs in
# one with a /dev/shm of its own, so that nothing left behind by other programs can fail it and
# it leaves nothing behind itself; elsewhere it shares the machine's.
if [ -z "${ORVEL_HOST_CHECK_OWN_SHM:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
    exec env ORVEL_HOST_CHECK_OWN_SHM=1 unshare --mount --propagation private \
        bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm 2>/dev/null; exec "$0" "$@"' "$0" "$@"
fi

cd "$(dirname "$0")/.."

parts=()
build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --jalv) parts+=(jalv) ;;
        --ardour) parts+=(ardour) ;;
        --ardour-gui) parts+=(ardour-gui) ;;
        --build) build="$2"; shift ;;
        *) echo "usage: $0 [--jalv] [--ardour] [--ardour-gui] [--build DIR]" >&2; exit 2 ;;
    esac
    shift
done
[ ${#parts[@]} -gt 0 ] || parts=(jalv ardour ardour-gui)

uri="https://varnock.audio/plugins/orvel-filter"
lv2_bundle="$build/plugins/LV2/Orvel Filter.lv2"
vst3_bundle="$build/plugins/VST3/Orvel Filter.vst3"
# The editor at scale 1 and its Cutoff knob, in the editor's own pixels.
editor_size="746x431"
knob_x=373 knob_y=297 drag_down=92
# Cutoff's default, in hertz as its LV2 port holds it.
cutoff_default=2500
# The settings button, and in the menu it opens below it (at scale 1) the Window size row and,
# in its submenu, the first size's row (50 %), as offsets from the button.
settings_x=560 settings_y=13
window_size_dx=52 window_size_dy=147 first_size_dx=215
# The editor's height at 50 %, and the widest an editor at 50 % may be: 373 px, or a host's
# smallest width where its own controls need more.
half_height=216 half_widest=400
# The Resonance knob (scale 1). Ardour's plug-in window (7.3): its "+" (add a preset) and its
# preset menu just left of it, from the window's top-left.
resonance_x=516
add_preset_dx=549 preset_menu_dx=519 preset_row_dy=17
# The preset bar's save icon (scale 1); the file name's box of the Save dialog it opens, from its
# bottom edge. Ardour's clocks (bars and beats, timecode) with its main window at the screen's
# top-left: x y width height.
save_x=504 save_y=13 dialog_file_dy=66
clock_area="470 28 340 38"
# The editor's right mode arrow (scale 1), and the mode a new instance starts in (Morph 24).
mode_arrow_x=452 mode_arrow_y=46 default_mode=18

logs="$(cd "$build" && pwd)/host-check"
captures="$(cd "$build" && pwd)/host-check-captures"
rm -rf "$logs" "$captures"
mkdir -p "$logs" "$captures"
work="$(mktemp -d /tmp/orvel-host-check.XXXXXX)"
check_display=""
. scripts/lib/hosts.sh

cleanup() {
    local status=$?
    stop_started
    if [ $status -eq 0 ]; then rm -rf "$logs"; else echo "host-check: FAILED; logs in $logs"; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A failure leaves what the screen showed beside the logs.
fail() {
    echo "host-check: FAILED: $*" >&2
    [ -z "$check_display" ] || DISPLAY=$check_display python3 scripts/host-check/capture.py "$logs/screen-at-failure.png" 2>/dev/null || true
    exit 1
}
step() { echo "host-check: $*"; }

prepare_environment() {
    own_home
    export LV2_PATH="$work/lv2"
    mkdir -p "$LV2_PATH"
    [ -f "$lv2_bundle/manifest.ttl" ] || fail "no LV2 bundle in $lv2_bundle (build OrvelFilter_LV2 first)"
    cp -r "$lv2_bundle" "$LV2_PATH/orvel-filter.lv2"
}

#==============================================================================
start_x_server() {
    start_xvfb 1920x1200x24 || fail "Xvfb did not start"
    check_display=$DISPLAY
}

# start_check_jack [NAME]: a JACK server of the check's own (its name: NAME, else the default).
start_check_jack() {
    start_jack "jackd${1:+-$1}" "orvel-host-check-$$${1:+-$1}" 15 || fail "the JACK server did not start"
}

# find_editor NAME: the window of that name and the editor inside it (the deepest window of its
# tree): editor_window_id, editor_size_now, editor_x, editor_y (absolute).
find_editor() {
    editor_window_id="$(xdotool search --name "$1" | head -1)"
    [ -n "$editor_window_id" ] || return 1
    local line
    line="$(xwininfo -tree -id "$editor_window_id" | grep -E '^ +0x[0-9a-f]+ .* [0-9]+x[0-9]+\+' | grep -v ' 1x1+' |
        awk '{ match ($0, /^ */); if (RLENGTH > depth) { depth = RLENGTH; deepest = $0 } } END { print deepest }')"
    [ -n "$line" ] || return 1
    read -r editor_size_now editor_x editor_y < <(echo "$line" | awk '{ split ($(NF - 1), g, "+"); split ($NF, p, "+"); print g[1], p[2], p[3] }')
}

find_jalv_editor() {
    find_editor '^Orvel Filter$' && jalv_window="$editor_window_id"
}

# jalv_editor_is SIZE MENU_HEIGHT: whether the editor has that size and jalv's window fits it
# under its menu bar.
jalv_editor_is() {
    find_jalv_editor && [ "$editor_size_now" = "$1" ] &&
        [ "$(window_size "$jalv_window")" = "$(echo "$1" | awk -F x -v m="$2" '{ print $1 "x" $2 + m }')" ]
}

# jalv's menu bar: File at its left; its menu holds Save and Quit, one row (27 px) each.
jalv_menu() {
    local row=$1
    xdotool mousemove 20 12 click 1
    sleep 0.7
    xdotool mousemove 40 $((27 + 13 + 27 * row)) click 1
}

jalv_save() {
    local folder="$1"
    jalv_menu 0
    wait_for 10 find_shown_window '^Save State$' || fail "jalv's Save State dialog did not open"
    xdotool windowfocus "$found_window"
    sleep 0.3
    xdotool type --delay 20 "$folder"
    sleep 0.5
    # The first Return may only take the name's completion.
    for _ in 1 2 3; do
        xdotool key Return
        wait_for 3 test -s "$folder/state.ttl" && break
    done
    wait_for 10 test -s "$folder/state.ttl" || fail "jalv saved no state in $folder"
    sleep 0.5
}

jalv_quit() {
    jalv_menu 1
    wait_for 20 bash -c "! kill -0 $last_pid" || fail "jalv did not quit from its menu"
}

# port_value STATE SYMBOL: the control value a saved jalv state holds for a port.
port_value() {
    awk -v symbol="\"$2\"" '$1 == "lv2:symbol" && $2 == symbol { getline; print $2; exit }' "$1/state.ttl"
}

# plugin_cutoff STATE: the Cutoff (Hz) the plug-in's own state holds in a saved jalv state.
plugin_cutoff() {
    python3 scripts/host-check/plugin-state.py "$1/state.ttl" ZELOrvelFilterNode_Main_Cutoff
}

# plugin_value FILE ID: the normalised value of a parameter in the plug-in's own state inside a
# saved Ardour session or a .vstpreset.
plugin_value() {
    python3 scripts/host-check/plugin-state.py "$1" "ZELOrvelFilterNode_Main_$2" unmapped_value
}

# host_value SESSION LABEL: the value an Ardour session holds in the host's control of that name.
host_value() {
    sed -n "s/.*<Controllable name=\"$2\" [^>]* value=\"\([^\"]*\)\".*/\1/p" "$1" | head -1
}

# same_value A B: whether two values agree to six digits.
same_value() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && b != "" && a - b < 1e-6 && b - a < 1e-6) }'
}

# stored_factor: the editor's scale factor in the global settings.
stored_factor() {
    sed -n 's/.*EDITOR_SCALE_FACTOR="\([^"]*\)".*/\1/p' "$VARNOCK_ROOT/Orvel Filter/global.settings"
}

# shown_factor WIDTHxHEIGHT CHOSEN: the factor the editor shows its content at in an editor of that
# size after CHOSEN was picked in its settings menu: the largest 746 : 431 rectangle inside it (a
# height less than a pixel short counts as filled), but no larger than the chosen size where the
# window holds more than a pixel beyond it.
shown_factor() {
    echo "$1" | awk -F x -v chosen="$2" '{
        if ($1 * 431 / 746 < $2 + 1) fit = $1 / 746; else fit = $2 / 431
        if (fit * 746 > chosen * 746 + 1) fit = chosen
        printf "%.9f\n", fit }'
}

# window_size WINDOW: WIDTHxHEIGHT of a window.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# choose_window_size ROW [FACTOR]: opens the settings menu of the editor last found, which shows
# its content at FACTOR (1 unless given), centred in the editor, and chooses the Window size
# submenu's item in that row (0: 50 %, 5: 100 %, 8: 150 %, 10: 200 %), moving along the rows as a
# user's pointer does, so that the submenu stays open. The menus take the content's scale.
choose_window_size() {
    local factor=${2:-1}
    xdotool mousemove $(menu_point "$factor" 0 0) click 1
    sleep 1.2
    xdotool mousemove $(menu_point "$factor" $((window_size_dx - 10)) $window_size_dy) sleep 0.3 \
        mousemove $(menu_point "$factor" $window_size_dx $window_size_dy)
    sleep 1.2
    xdotool mousemove $(menu_point "$factor" $((first_size_dx - 75)) $window_size_dy) sleep 0.3 \
        mousemove $(menu_point "$factor" $first_size_dx $window_size_dy) sleep 0.3
    xdotool mousemove $(menu_point "$factor" $first_size_dx $((window_size_dy + 25 * $1))) sleep 0.5 click 1
}

# menu_point FACTOR DX DY: the screen point at an unscaled offset from the settings button of the
# editor last found, whose content shows at FACTOR centred in it.
menu_point() {
    echo "$editor_size_now" | awk -F x -v ex="$editor_x" -v ey="$editor_y" -v f="$1" \
        -v bx=$settings_x -v by=$settings_y -v dx="$2" -v dy="$3" '{
        left = int (($1 - 746 * f) / 2); if (left < 0) left = 0
        top = int (($2 - 431 * f) / 2); if (top < 0) top = 0
        printf "%d %d\n", ex + left + (bx + dx) * f, ey + top + (by + dy) * f }'
}

# opening_size FACTOR: the editor's size when it opens at a stored factor (each side truncated).
opening_size() {
    awk -v f="$1" 'BEGIN { printf "%dx%d\n", int (746 * f + 1e-6), int (431 * f + 1e-6) }'
}

# chosen_size FACTOR: the editor's size for a factor chosen in its menu (each side rounded).
chosen_size() {
    awk -v f="$1" 'BEGIN { printf "%dx%d\n", int (746 * f + 0.5), int (431 * f + 0.5) }'
}

# capture NAME [WINDOW]: what the X server shows of a window (the screen without one) as
# BUILD/host-check-captures/NAME.png, kept after a run to be looked at.
capture() {
    python3 scripts/host-check/capture.py "$captures/$1.png" ${2:+"$2"} || echo "host-check: no capture $1" >&2
}

# analyser_threads PID: how many threads of the process are named like the editor's analysers
# (Ardour has one such of its own).
analyser_threads() {
    cat /proc/"$1"/task/*/comm 2>/dev/null | grep -c '^Analyzer$' || true
}

analysers_at_most() {
    [ "$(analyser_threads "$1")" -le "$2" ]
}

# drag X Y DY: a left-button drag on the screen, in steps.
drag() {
    xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$1" $(($2 + $3 * i / 8)) sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

check_jalv() {
    step "jalv: open the editor"
    start jalv jalv.gtk3 "$uri"
    wait_for 30 find_jalv_editor || fail "jalv showed no editor"
    sleep 1
    find_jalv_editor
    step "jalv: editor $editor_size_now at +$editor_x+$editor_y in window $jalv_window"
    [ "$editor_size_now" = "$editor_size" ] || fail "the editor opened at $editor_size_now, not $editor_size"

    step "jalv: drag the Cutoff knob down ${drag_down} px"
    drag $((editor_x + knob_x)) $((editor_y + knob_y)) "$drag_down"

    # jalv's window holds its menu bar above the editor.
    local menu_height
    menu_height="$(echo "$(window_size "$jalv_window") $editor_size_now" | awk '{ split ($1, w, "x"); split ($2, e, "x"); print w[2] - e[2] }')"
    local choice row chosen shown=1
    for choice in "10 2" "8 1.5" "5 1"; do
        read -r row chosen <<<"$choice"
        step "jalv: choose $(awk -v f="$chosen" 'BEGIN { print f * 100 }') % in the editor's settings menu"
        choose_window_size "$row" "$shown"
        local expected
        expected="$(chosen_size "$chosen")"
        wait_for 5 jalv_editor_is "$expected" "$menu_height" ||
            fail "jalv's window is $(window_size "$jalv_window") with the editor at $editor_size_now, not $expected under the menu bar"
        capture "jalv-$(awk -v f="$chosen" 'BEGIN { print f * 100 }')" "$jalv_window"
        awk -v a="$(stored_factor)" -v b="$chosen" 'BEGIN { exit !(a == b) }' || fail "the stored factor $(stored_factor) is not the one chosen ($chosen)"
        step "jalv: editor $editor_size_now in a window of $(window_size "$jalv_window"), stored factor $(stored_factor)"
        shown=$chosen
    done

    step "jalv: resize the window to 1400 x 900"
    xdotool windowsize "$jalv_window" 1400 900
    sleep 1
    kill -0 "$last_pid" || fail "jalv ended when its window was resized"
    xwininfo -id "$jalv_window" | grep -q "Width: 1400" || fail "jalv's window did not take the new size"
    find_jalv_editor
    capture jalv-resized "$jalv_window"
    step "jalv: editor $editor_size_now at +$editor_x+$editor_y, stored factor $(stored_factor)"
    # The window's new size is the host's, not the user's: the editor shows 100 % in it.
    awk -v a="$(stored_factor)" 'BEGIN { exit !(a == 1) }' || fail "resizing jalv's window stored the factor $(stored_factor)"

    step "jalv: save, quit"
    jalv_save "$work/jalv-saved"
    jalv_quit
    local saved
    saved="$(port_value "$work/jalv-saved" ZELOrvelFilterNode_Main_Cutoff)"
    [ -n "$saved" ] || fail "jalv saved no Cutoff control"
    local plugin_saved
    plugin_saved="$(plugin_cutoff "$work/jalv-saved")"
    step "jalv: Cutoff after the drag: host $saved Hz, plug-in $plugin_saved Hz (default $cutoff_default Hz)"
    awk -v hz="$plugin_saved" 'BEGIN { exit !(hz < 200) }' || fail "the knob did not move the plug-in's Cutoff ($plugin_saved Hz)"
    # The port holds the editor's value in hertz, to a float's seven digits.
    awk -v a="$saved" -v b="$plugin_saved" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1e-6 * b) }' ||
        fail "jalv's Cutoff $saved did not follow the editor's $plugin_saved Hz"

    step "jalv: load the saved state, save again, quit"
    start jalv-reload jalv.gtk3 -l "$work/jalv-saved" "$uri"
    wait_for 30 find_jalv_editor || fail "jalv showed no editor with the saved state"
    sleep 1
    jalv_save "$work/jalv-resaved"
    jalv_quit
    local resaved
    resaved="$(port_value "$work/jalv-resaved" ZELOrvelFilterNode_Main_Cutoff)"
    local plugin_resaved
    plugin_resaved="$(plugin_cutoff "$work/jalv-resaved")"
    step "jalv: Cutoff after the reload: host $resaved, plug-in $plugin_resaved Hz"
    [ "$resaved" = "$saved" ] || fail "jalv's Cutoff came back as $resaved, saved as $saved"
    [ "$plugin_resaved" = "$plugin_saved" ] || fail "the plug-in's Cutoff came back as $plugin_resaved Hz, saved as $plugin_saved Hz"
    step "jalv: ok"
}

#==============================================================================
# Once for both Ardour parts.
prepare_ardour_vst3() {
    [ ! -f "$logs/ardour-vst3-scanner.log" ] || return 0
    [ -d "$vst3_bundle" ] || fail "no VST3 bundle in $vst3_bundle (build OrvelFilter_VST3 first)"
    step "ardour: find and scan the VST3"
    local status=0
    ardour_scan_vst3 "$vst3_bundle" || status=$?
    [ $status -ne 1 ] || fail "ardour7-lua did not start"
    [ $status -ne 2 ] || fail "Ardour's VST3 scanner failed"
}

check_ardour() {
    command -v ardour7-lua >/dev/null || fail "ardour7-lua is missing (scripts/install-deps.sh --hosts)"
    prepare_ardour_vst3

    local format phase
    for format in LV2 VST3; do
        for phase in create reload; do
            step "ardour: $format $phase"
            ORVEL_CHECK_PHASE=$phase ORVEL_CHECK_FORMAT=$format ORVEL_CHECK_SESSION_DIR="$work/ardour-$format" \
                timeout 180 ardour7-lua scripts/host-check/ardour-session.lua >"$logs/ardour-$format-$phase.log" 2>&1 || true
            grep -E "^(ardour-check:|Error:)" "$logs/ardour-$format-$phase.log" || true
            grep -q "^ardour-check: ok" "$logs/ardour-$format-$phase.log" || fail "Ardour $format $phase"
        done
    done
    step "ardour: ok"
}

# ardour_save WINDOW SESSION_FILE: Ctrl+S in Ardour's main window until the file is rewritten
# (at most four times in 20 s), which also shows that Ardour's GUI thread still answers. A key
# sent while a menu or dialog of Ardour's still closes can be lost: Ardour then saved nothing.
ardour_save() {
    local before attempt
    before="$(stat -c %.9Y "$2")"
    for attempt in 1 2 3 4; do
        xdotool windowfocus "$1" key ctrl+s
        wait_for 5 modified_since "$2" "$before" && return 0
    done
    return 1
}

# modified_since FILE TIME: whether the file's modification time differs from TIME (stat %.9Y).
modified_since() {
    [ "$(stat -c %.9Y "$1")" != "$2" ]
}

# preset_file FORMAT NAME: where Ardour saves the plug-in's preset of that name: a .vstpreset, or
# the Turtle file of an LV2 preset bundle of its own in ~/.lv2 (empty until it exists).
preset_file() {
    if [ "$1" = VST3 ]; then
        echo "$HOME/.vst3/presets/Varnock Audio/Orvel Filter/$2.vstpreset"
    else
        find "$HOME/.lv2" -path "*_$2.lv2/$2.ttl" 2>/dev/null | head -1
    fi
}

# preset_host_value FORMAT PRESET ID: the value the host's control of parameter ID should take
# when the preset loads: the VST3's normalised value in the plug-in's state; the
# LV2 port's value, in the editor's units, that the preset saved beside the state.
preset_host_value() {
    if [ "$1" = VST3 ]; then
        plugin_value "$2" "$3"
    else
        python3 - "$2" "ZELOrvelFilterNode_Main_$3" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
for port in re.findall(r"\[([^\[\]]*)\]", text):
    if re.search(r'lv2:symbol\s+"' + re.escape(sys.argv[2]) + '"', port):
        print(re.search(r"pset:value\s+([-+0-9.eE]+)", port).group(1))
PY
    fi
}

# preset_saved FORMAT NAME: whether Ardour has saved that preset (a file that is not empty).
preset_saved() {
    [ -s "$(preset_file "$1" "$2")" ]
}

# state_file FORMAT SESSION_FILE: the file that holds the plug-in's own state as the session saved
# it last: the session itself for the VST3, the newest state.ttl in its plugins folder for the LV2.
state_file() {
    if [ "$1" = VST3 ]; then
        echo "$2"
    else
        find "$(dirname "$2")/plugins" -name state.ttl -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-
    fi
}

# check_preset FORMAT PLUGIN_WINDOW MAIN_WINDOW SESSION_FILE: a preset saved with the "+" of the
# plug-in window, a knob turned, the preset loaded again from the window's preset menu. Ardour 7.3
# holds its plug-in's process lock while it loads the preset: a plug-in calling back into it from
# inside the load leaves its GUI thread waiting for ever. Values the host learns only after the
# load count as edits of the preset, which it then marks as modified.
check_preset() {
    # A short name: the preset menu shows it whole.
    local format=$1 window=$2 main=$3 session_file=$4 name=A
    local preset
    local wx wy
    read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')

    step "ardour window: preset-$format: the next filter mode (the editor's right arrow), save a preset with the window's +"
    next_mode
    xdotool mousemove $((wx + add_preset_dx)) $((wy + preset_row_dy)) click 1
    wait_for 10 find_shown_window '^New Preset$' || fail "Ardour's New Preset dialog did not open"
    xdotool windowfocus "$found_window"
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_for 10 preset_saved "$format" "$name" || fail "Ardour saved no $format preset $name"
    preset="$(preset_file "$format" "$name")"
    local saved saved_mode saved_host
    saved="$(plugin_value "$preset" NormResonance)"
    saved_host="$(preset_host_value "$format" "$preset" NormResonance)"
    [ -n "$saved_host" ] || fail "the preset $preset holds no Resonance value for the host"
    saved_mode="$(plugin_mode "$preset")"
    [ "$saved_mode" != "$default_mode" ] || fail "the mode arrow did not change the filter mode ($saved_mode)"

    step "ardour window: preset-$format: the next filter mode again, turn the Resonance knob up ${drag_down} px"
    next_mode
    drag $((editor_x + resonance_x)) $((editor_y + knob_y)) "-$drag_down"
    ardour_save "$main" "$session_file" || fail "Ardour did not save the session after the knob turned"
    local turned_host turned_plugin turned_mode turned_modified
    turned_host="$(host_value "$session_file" Resonance)"
    turned_plugin="$(plugin_value "$(state_file "$format" "$session_file")" NormResonance)"
    turned_mode="$(plugin_mode "$(state_file "$format" "$session_file")")"
    turned_modified="$(preset_modified "$format" "$session_file" "$name")"
    step "ardour window: preset-$format: in the preset mode $saved_mode, Resonance $saved; after the turn: mode $turned_mode, Resonance host $turned_host, plug-in $turned_plugin; preset modified: ${turned_modified:-?}"
    ! same_value "$turned_plugin" "$saved" && ! same_value "$turned_host" "$saved_host" && [ "$turned_mode" != "$saved_mode" ] ||
        fail "the arrow and the knob did not move the mode and Resonance away from the preset's: loading would prove nothing"
    [ "$turned_modified" = 1 ] || fail "Ardour does not count the preset as modified after the knob turned"

    step "ardour window: preset-$format: load the preset from the window's preset menu"
    # The menu opens at the preset in use, the one saved; Return loads it.
    xdotool mousemove $((wx + preset_menu_dx)) $((wy + preset_row_dy)) click 1
    sleep 1
    xdotool key Return
    # What the plug-in tells Ardour after the load arrives meanwhile.
    sleep 2
    ardour_save "$main" "$session_file" ||
        fail "Ardour no longer answers after loading the preset (its GUI thread waits inside the load)"
    local loaded_host loaded_plugin loaded_mode modified
    loaded_host="$(host_value "$session_file" Resonance)"
    loaded_plugin="$(plugin_value "$(state_file "$format" "$session_file")" NormResonance)"
    loaded_mode="$(plugin_mode "$(state_file "$format" "$session_file")")"
    modified="$(preset_modified "$format" "$session_file" "$name")"
    step "ardour window: preset-$format: after the load: mode $loaded_mode, Resonance host $loaded_host, plug-in $loaded_plugin; preset modified: ${modified:-?}"
    [ "$loaded_mode" = "$saved_mode" ] || fail "the plug-in is in mode $loaded_mode after the load, the preset's is $saved_mode"
    same_value "$loaded_plugin" "$saved" || fail "the plug-in holds Resonance $loaded_plugin after the load, the preset $saved"
    same_value "$loaded_host" "$saved_host" || fail "Ardour holds Resonance $loaded_host after the load, the preset $saved_host"
    # Ardour marks a preset modified ("* A" in the window) when the plug-in reports a change of
    # a parameter or of its state after the load: a preset just loaded is not modified.
    [ "$modified" = 0 ] || fail "Ardour counts the preset as modified right after loading it (\"*\" beside its name)"
}

# clock_moves: whether Ardour's clocks (bars and beats, timecode) in its main window at the
# screen's top-left show other digits a second later. Ardour's GUI thread draws them: while a
# plug-in runs a loop of its own inside that thread, they stand still even though the transport
# rolls on.
clock_moves() {
    python3 scripts/host-check/capture.py "$work/clock-1.png" $clock_area
    sleep 1
    python3 scripts/host-check/capture.py "$work/clock-2.png" $clock_area
    ! cmp -s "$work/clock-1.png" "$work/clock-2.png"
}

# check_save_dialog_while_rolling MAIN SESSION_FILE: with the transport rolling, the editor's Save
# dialog opens and, while it stays open, Ardour's clock moves on and Ctrl+S saves the session; a
# name typed into it then saves the preset and closes it. The dialog ran a modal loop inside
# Ardour's GUI thread once, which froze Ardour's window until it closed.
check_save_dialog_while_rolling() {
    local main=$1 session_file=$2 name=Rolling
    local preset="$VARNOCK_ROOT/Orvel Filter/SubPresets/Orvel Filter/User/$name.xml"

    step "ardour window: $format: roll, open the editor's Save dialog: Ardour's clock must move on"
    clock_moves && fail "Ardour's clock changed with the transport stopped: its captures cannot tell a moving clock"
    cp "$work/clock-1.png" "$logs/clock-stopped.png"
    xdotool windowfocus "$main" key space
    wait_for 10 clock_moves || fail "Ardour's clock did not move once the transport rolled"
    xdotool mousemove $((editor_x + save_x)) $((editor_y + save_y)) click 1
    wait_for 10 find_window '^Save preset$' || fail "the editor's Save dialog did not open"
    local dialog=$found_window
    wait_for 10 bash -c "xwininfo -id $dialog | grep -q IsViewable" || fail "the editor's Save dialog did not show"
    # Within a few seconds, so that a moment of load on the machine cannot pass for a freeze;
    # the dialog stays open all that time.
    wait_for 5 clock_moves || fail "Ardour's clock stood still with the editor's Save dialog open"
    cp "$work/clock-1.png" "$logs/clock-dialog-1.png"
    cp "$work/clock-2.png" "$logs/clock-dialog-2.png"
    ardour_save "$main" "$session_file" || fail "Ardour did not save the session with the editor's Save dialog open"
    xwininfo -id "$dialog" | grep -q IsViewable || fail "the Save dialog closed by itself"

    step "ardour window: $format: type a name into the Save dialog: the preset is saved"
    local dx dy dw dh
    read -r dx dy dw dh < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    python3 scripts/host-check/capture.py "$logs/save-dialog.png" "$dx" "$dy" "$dw" "$dh" || true
    # The keys go where the X server's focus is: on Ardour's window since Ctrl+S.
    xdotool windowfocus "$dialog"
    xdotool mousemove $((dx + dw / 2)) $((dy + dh - dialog_file_dy)) click 1
    sleep 0.3
    xdotool type --delay 20 "$name"
    xdotool key Return
    wait_for 10 test -s "$preset" || fail "the Save dialog saved no preset in $preset"
    wait_for 10 bash -c "! xwininfo -id $dialog 2>/dev/null | grep -q IsViewable" || fail "the Save dialog did not close"

    # Stopped at the start again: the knob's automation below is recorded from there, where the
    # session tool plays it back.
    xdotool windowfocus "$main" key space
    sleep 1
    xdotool windowfocus "$main" key Home
    wait_for 10 bash -c "python3 scripts/host-check/capture.py '$work/clock-start.png' $clock_area && cmp -s '$work/clock-start.png' '$logs/clock-stopped.png'" ||
        fail "Ardour's clock did not go back to the start"
}

# next_mode: clicks the editor's right mode arrow (at scale 1): the next filter mode.
next_mode() {
    xdotool mousemove $((editor_x + mode_arrow_x)) $((editor_y + mode_arrow_y)) sleep 0.3 click 1
    sleep 1
}

# plugin_mode FILE: the filter mode (its number) in the plug-in's own state inside a saved Ardour
# session or a .vstpreset.
plugin_mode() {
    python3 scripts/host-check/plugin-state.py "$1" ZELOrvelFilterNode_Main FilterMode
}

# preset_modified FORMAT SESSION_FILE LABEL: whether Ardour counts the plug-in's preset of that
# name as modified since it was loaded (1 or 0; empty when that preset is not the one in use).
preset_modified() {
    local element
    element="$(echo "$1" | tr '[:upper:]' '[:lower:]')"
    sed -n "s/.*<$element [^>]*last-preset-label=\"$3\" [^>]*parameter-changed-since-last-preset=\"\([01]\)\".*/\1/p" "$2" | head -1
}

# open_in_ardour PART FORMAT PHASE WHAT: a session of the part's own made by the session tool's
# PHASE (WHAT says what it holds), opened in Ardour's window, and the plug-in's editor opened from
# the mixer strip: ardour_pid, main (Ardour's window), plugin_window, title, session_file,
# analysers_without_editor, and the editor as find_editor gives it.
open_in_ardour() {
    local part=$1 format=$2 phase=$3 what=$4 session="$work/ardour-gui-$1" name
    name="orvel-$(echo "$format" | tr '[:upper:]' '[:lower:]')"
    session_file="$session/$name.ardour"
    # Settings of their own: another part's resized editor stored its scale there.
    export VARNOCK_ROOT="$work/root-ardour-$part"

    step "ardour window: $part: $what"
    ORVEL_CHECK_PHASE=$phase ORVEL_CHECK_FORMAT=$format ORVEL_CHECK_SESSION_DIR="$session" \
        timeout 120 ardour7-lua scripts/host-check/ardour-session.lua >"$logs/ardour-gui-$part-setup.log" 2>&1 || true
    grep -q "^ardour-check: ok" "$logs/ardour-gui-$part-setup.log" || fail "Ardour $part: no session"

    step "ardour window: $part: open the session"
    start "ardour-gui-$part" ardour -a -n "$session_file"
    ardour_pid=$last_pid
    await_ardour_session "$name" || fail "Ardour showed no session window"
    main=$found_window
    xdotool windowmove "$main" 0 0
    sleep 1

    step "ardour window: $part: open the editor from the mixer strip"
    analysers_without_editor="$(analyser_threads "$ardour_pid")"
    xdotool windowfocus "$main" key alt+m
    sleep 2
    xdotool mousemove 319 220 click --repeat 2 --delay 80 1
    title="^Filter: Orvel Filter \\(by Varnock Audio\\) \\[$format\\]\$"
    wait_for 30 find_editor "$title" || fail "Ardour opened no editor for the $format"
    plugin_window="$editor_window_id"
    # Clear of the mixer strip, and high enough that the settings menu's submenus open downwards
    # (JUCE opens them towards the side of the screen with more room).
    xdotool windowmove "$plugin_window" 900 100
    sleep 1
    find_editor "$title"
    step "ardour window: $part: editor $editor_size_now at +$editor_x+$editor_y"
    [ "$editor_size_now" = "$editor_size" ] || fail "the editor opened at $editor_size_now, not $editor_size"
}

# save_and_quit_ardour: saves the session open in Ardour's window and closes Ardour.
save_and_quit_ardour() {
    ardour_save "$main" "$session_file" || fail "Ardour did not save the session"
    xdotool windowfocus "$main" key ctrl+q
    wait_for 30 bash -c "! kill -0 $ardour_pid" || { kill "$ardour_pid"; sleep 2; }
}

# check_ardour_gui_preset FORMAT: the format's presets in a session of their own without
# automation. A lane in a mode that plays it back (Touch, while not touched) has Ardour set its
# control at every cycle, which Ardour counts as a change of the preset, so the preset would show
# as modified whatever the plug-in did.
check_ardour_gui_preset() {
    open_in_ardour "preset-$1" "$1" preset-setup "a session with the $1 and no automation"
    check_preset "$1" "$plugin_window" "$main" "$session_file"
    step "ardour window: preset-$1: save, quit"
    save_and_quit_ardour
}

check_ardour_gui_format() {
    local format=$1 session="$work/ardour-gui-$1" name
    name="orvel-$(echo "$1" | tr '[:upper:]' '[:lower:]')"
    open_in_ardour "$format" "$format" touch-setup "a session with a Cutoff lane in Touch mode"

    check_save_dialog_while_rolling "$main" "$session_file"

    step "ardour window: $format: roll, turn the Cutoff knob down ${drag_down} px, stop"
    xdotool windowfocus "$main" key space
    sleep 2
    drag $((editor_x + knob_x)) $((editor_y + knob_y)) "$drag_down"
    sleep 1
    xdotool windowfocus "$main" key space
    sleep 1

    step "ardour window: $format: choose 50 % in the editor's settings menu"
    find_editor "$title"
    local frame_width frame_height window_now factor_now shown
    read -r frame_width frame_height < <(echo "$(window_size "$plugin_window") $editor_size_now" |
        awk '{ split ($1, w, "x"); split ($2, e, "x"); print w[1] - e[1], w[2] - e[2] }')
    choose_window_size 0
    sleep 2
    find_editor "$title"
    window_now="$(window_size "$plugin_window")"
    factor_now="$(stored_factor)"
    shown="$(shown_factor "$editor_size_now" 0.5)"
    step "ardour window: $format: editor $editor_size_now in a window of $window_now, stored factor $factor_now, shown at $shown"
    awk -v s="$editor_size_now" -v h=$half_height -v widest=$half_widest \
        'BEGIN { split (s, e, "x"); exit !(e[2] == h && e[1] >= 373 && e[1] <= widest) }' ||
        fail "50 % gave an editor of $editor_size_now, not 373 (or the host's smallest width) x $half_height"
    [ "$window_now" = "$(echo "$editor_size_now" | awk -F x -v w=$frame_width -v h=$frame_height '{ print $1 + w "x" $2 + h }')" ] ||
        fail "the window ($window_now) does not fit the editor ($editor_size_now) as it did at 100 %"
    awk -v a="$factor_now" 'BEGIN { exit !(a == 0.5) }' || fail "the stored factor $factor_now is not the one chosen (0.5)"
    # Within a pixel of the chosen size the content fills the editor.
    awk -v a="$factor_now" -v b="$shown" 'BEGIN { d = (a - b) * 746; exit !(d <= 1 && d >= -1) }' ||
        fail "the editor shows its content at $shown, not at the stored factor $factor_now"
    local half_size="$editor_size_now"

    step "ardour window: $format: close the editor's window alone, open it again"
    [ "$(analyser_threads "$ardour_pid")" -gt "$analysers_without_editor" ] ||
        fail "no analyser thread runs with the editor open: the count below would prove nothing"
    python3 scripts/host-check/close-window.py "$plugin_window"
    wait_for 10 bash -c "xwininfo -id $plugin_window | grep -q IsUnMapped" || fail "Ardour did not close the editor's window"
    wait_for 10 analysers_at_most "$ardour_pid" "$analysers_without_editor" ||
        fail "the editor's analyser threads still run with its window closed"
    kill -0 "$ardour_pid" || fail "Ardour ended when the editor's window was closed"
    xdotool mousemove 319 220 click --repeat 2 --delay 80 1
    wait_for 30 bash -c "xwininfo -id $plugin_window | grep -q IsViewable" || fail "Ardour did not open the editor's window again"
    sleep 2
    find_editor "$title"
    step "ardour window: $format: editor $editor_size_now again, stored factor $(stored_factor)"
    [ "$editor_size_now" = "$half_size" ] || fail "the editor opened again at $editor_size_now, not $half_size"
    # Opening stores nothing, though the host's window is wider than 50 % (its smallest width).
    awk -v a="$(stored_factor)" 'BEGIN { exit !(a == 0.5) }' ||
        fail "opening again changed the stored factor from 0.5 to $(stored_factor)"

    step "ardour window: $format: choose 150 % in the editor's settings menu"
    choose_window_size 8 0.5
    wait_for 5 editor_in_window_is "$title" "$(chosen_size 1.5)" "$frame_width" "$frame_height" ||
        fail "150 % gave an editor of $editor_size_now in a window of $(window_size "$plugin_window"), not $(chosen_size 1.5) fitted"
    awk -v a="$(stored_factor)" 'BEGIN { exit !(a == 1.5) }' || fail "the stored factor $(stored_factor) is not the one chosen (1.5)"
    # All of the window on the screen for its capture.
    xdotool windowmove "$plugin_window" 600 100
    sleep 0.5
    capture "ardour-$format-150"

    step "ardour window: $format: resize the editor's window to 1100 x 700"
    xdotool windowsize "$plugin_window" 1100 700
    sleep 1
    kill -0 "$ardour_pid" || fail "Ardour ended when the editor's window was resized"
    # The host's size, not the user's: shown, not stored.
    awk -v a="$(stored_factor)" 'BEGIN { exit !(a == 1.5) }' || fail "resizing the window stored the factor $(stored_factor)"

    step "ardour window: $format: save, quit"
    save_and_quit_ardour

    step "ardour window: $format: the lane plays the knob back"
    ORVEL_CHECK_PHASE=touch-check ORVEL_CHECK_FORMAT=$format ORVEL_CHECK_SESSION_DIR="$session" \
        timeout 120 ardour7-lua scripts/host-check/ardour-session.lua >"$logs/ardour-gui-$format-check.log" 2>&1 || true
    grep -E "^(ardour-check:|Error:)" "$logs/ardour-gui-$format-check.log" || true
    grep -q "^ardour-check: ok" "$logs/ardour-gui-$format-check.log" || fail "Ardour $format: the knob's automation"

    [ "$format" != LV2 ] || check_ardour_first_editor "$session" "$name" "$title" "$frame_width" "$frame_height"
}

# editor_in_window_is TITLE SIZE FRAME_WIDTH FRAME_HEIGHT: whether the editor in the window of
# that title has that size and its window fits it (the host's controls add the frame).
editor_in_window_is() {
    find_editor "$1" && [ "$editor_size_now" = "$2" ] &&
        [ "$(window_size "$editor_window_id")" = "$(echo "$2" | awk -F x -v w="$3" -v h="$4" '{ print $1 + w "x" $2 + h }')" ]
}

# check_ardour_first_editor SESSION NAME TITLE FRAME_WIDTH FRAME_HEIGHT: the editor opened first
# in a new Ardour on a session saved at 150 % with the plug-in window open at 1100 x 700: Ardour
# reopens the window at its saved size, then, with the session saved again with the window
# closed, the editor is opened from the mixer strip. Each time the editor opens at the stored
# 150 % in a window fitted to it, and opening stores nothing (the first editor in an Ardour once
# took the host's window, several times too large or its smallest, and stored its size).
check_ardour_first_editor() {
    local session=$1 name=$2 title=$3 frame_width=$4 frame_height=$5 expected ardour_pid main how
    expected="$(opening_size 1.5)"

    for how in "reopened with the session" "opened from the mixer strip"; do
        step "ardour window: LV2: start Ardour again; the editor $how first"
        start "ardour-gui-LV2-again-${how// /-}" ardour -a -n "$session/$name.ardour"
        ardour_pid=$last_pid
        await_ardour_session "$name" || fail "Ardour showed no session window"
        main=$found_window

        if [ "$how" = "opened from the mixer strip" ]; then
            xdotool windowmove "$main" 0 0
            sleep 1
            # Ardour shows the page it showed when the session was saved (the mixer, here).
            grep -q 'current-tab="mixer"' "$session/instant.xml" || xdotool windowfocus "$main" key alt+m
            sleep 2
            xdotool mousemove 319 220 click --repeat 2 --delay 80 1
        fi

        wait_for 30 find_editor "$title" || fail "Ardour showed no editor ($how)"
        wait_for 10 editor_in_window_is "$title" "$expected" "$frame_width" "$frame_height" ||
            fail "the first editor ($how) is $editor_size_now in a window of $(window_size "$editor_window_id"), not $expected fitted"
        # Once fitted, nothing moves on.
        sleep 1
        editor_in_window_is "$title" "$expected" "$frame_width" "$frame_height" ||
            fail "the first editor ($how) went on to $editor_size_now in a window of $(window_size "$editor_window_id")"
        xdotool windowmove "$editor_window_id" 600 100
        sleep 0.5
        capture "ardour-LV2-first-editor-${how// /-}"
        step "ardour window: LV2: editor $editor_size_now in a window of $(window_size "$editor_window_id"), stored factor $(stored_factor)"
        awk -v a="$(stored_factor)" 'BEGIN { exit !(a == 1.5) }' || fail "opening the first editor ($how) stored the factor $(stored_factor)"

        if [ "$how" = "reopened with the session" ]; then
            python3 scripts/host-check/close-window.py "$editor_window_id"
            wait_for 10 bash -c "xwininfo -id $editor_window_id | grep -q IsUnMapped" || fail "Ardour did not close the editor's window"
        fi

        ardour_save "$main" "$session/$name.ardour" || fail "Ardour did not save the session"
        xdotool windowfocus "$main" key ctrl+q
        wait_for 30 bash -c "! kill -0 $ardour_pid" || { kill "$ardour_pid"; sleep 2; }
    done
}

# run_ardour_gui_part PART COMMAND...: a part (a function and its arguments) in a subshell that
# stops what it started. Once in a while (2 runs of 30 on a loaded machine) the JACK server
# misreads one of an Ardour's requests ("CheckSize error" in its log, then the text of a port's
# pretty-name property read as requests) and drops that Ardour, the window or the session tool,
# which then says "JACK HALTED" and can no longer roll or open a plug-in: the part runs once more,
# from its start, on a new JACK server. Any other failure, or a second one, fails the check.
run_ardour_gui_part() {
    local part=$1 log
    shift
    (
        pids=()
        trap stop_started EXIT
        "$@"
    ) && return 0
    grep -q "JACK HALTED" "$logs/ardour-gui-$part"*.log || exit 1

    step "ardour window: $part: JACK dropped Ardour (\"JACK HALTED\" in its log): the part once more, on a new JACK server"
    for log in "$logs/ardour-gui-$part"*.log; do
        mv "$log" "${log%.log}.dropped"
    done
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    start_check_jack "$part"
    rm -rf "$work/ardour-gui-$part" "$work/root-ardour-$part" "$HOME/.vst3/presets" "$HOME/.lv2"
    "$@"
}

check_ardour_gui() {
    command -v ardour >/dev/null || fail "ardour is missing (scripts/install-deps.sh --hosts)"
    prepare_ardour_vst3
    prepare_ardour_on_jack
    run_ardour_gui_part LV2 check_ardour_gui_format LV2
    run_ardour_gui_part VST3 check_ardour_gui_format VST3
    run_ardour_gui_part preset-LV2 check_ardour_gui_preset LV2
    run_ardour_gui_part preset-VST3 check_ardour_gui_preset VST3
    step "ardour window: ok"
}

#==============================================================================
prepare_environment

servers_started=false
start_servers() {
    $servers_started && return
    start_x_server
    start_check_jack
    servers_started=true
}

for part in "${parts[@]}"; do
    case "$part" in
        jalv)
            start_servers
            check_jalv
            ;;
        ardour)
            check_ardour
            ;;
        ardour-gui)
            start_servers
            check_ardour_gui
            ;;
    esac
done

echo "host-check: all passed (${parts[*]})"
