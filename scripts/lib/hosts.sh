# Sourced by the scripts that run the plug-in in real hosts (scripts/host-check.sh,
# scripts/editor-host-cpu.sh): programs started in the background and stopped at the end, an X
# server and a JACK server of the run's own, a home of its own, Ardour set up to start on that
# JACK server and waited for.
#
# The sourcing script sets:
#   work   the run's folder (the X server's display number is written there)
#   logs   the folder of the started programs' logs (NAME.log)
#   pin    optional: an array of words put before every started program (e.g. taskset -c 2,3)
# and gets: pids (every program started), last_pid, jack_pid, found_window.

pids=()

# start NAME COMMAND...: starts a program in the background, its output in the logs.
start() {
    local name="$1"
    shift
    "${pin[@]+"${pin[@]}"}" "$@" >"$logs/$name.log" 2>&1 &
    pids+=($!)
    last_pid=$!
}

# stop_started: ends every program started here, the last started first, each before the next
# (SIGTERM, SIGKILL after 10 s). A JACK server stopped while its clients still run keeps its
# place in JACK's registry of eight servers for good; with its clients gone it leaves cleanly.
stop_started() {
    local i pid tries
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[$i]}
        kill "$pid" 2>/dev/null || continue
        for ((tries = 0; tries < 50; tries++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# wait_for SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; false when it
# did not within SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# own_home: HOME and VARNOCK_ROOT in the run's folder and no service address set, so that
# nothing of the user's settings is read or written and nothing reaches the network.
own_home() {
    export HOME="$work/home" VARNOCK_ROOT="$work/root"
    unset VARNOCK_API_URL VARNOCK_STAGING_API_URL VARNOCK_EVENTS_URL VARNOCK_STAGING_EVENTS_URL
    mkdir -p "$HOME" "$VARNOCK_ROOT"
}

# start_xvfb GEOMETRY: an X server (Xvfb -noreset) on a free display, exported as DISPLAY;
# false when it did not start.
start_xvfb() {
    exec 3>"$work/display"
    start xvfb Xvfb -displayfd 3 -screen 0 "$1" -noreset -nolisten tcp
    exec 3>&-
    wait_for 20 test -s "$work/display" || return 1
    export DISPLAY=":$(head -1 "$work/display")"
}

# start_jack LOG NAME SECONDS: a JACK server of that name (dummy driver, 48 kHz, 512 frames),
# exported as JACK_DEFAULT_SERVER, its pid in jack_pid; false when it did not answer within
# SECONDS. A server stopped by a signal leaves its socket and its clients' futex files in /dev/shm
# under its name; a new server of that name would open them again, so they go first.
start_jack() {
    export JACK_DEFAULT_SERVER="$2"
    rm -f /dev/shm/"jack_sem.$(id -u)_$2_"* /dev/shm/"jack_$2_"*
    start "$1" jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512
    jack_pid=$last_pid
    timeout $(($3 + 5)) jack_wait -s "$JACK_DEFAULT_SERVER" -w -t "$3" >/dev/null 2>&1
}

#==============================================================================
# ardour_config FILE SECTION OPTION VALUE [XML]: one of Ardour's configuration files, with one
# option in its section and XML (more elements of the file) after it.
ardour_config() {
    mkdir -p "$HOME/.config/ardour7"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <%s>\n    <Option name="%s" value="%s"/>\n  </%s>\n' "$2" "$3" "$4" "$2"
        [ -z "${5:-}" ] || printf '%s\n' "$5"
        printf '</Ardour>\n'
    } >"$HOME/.config/ardour7/$1"
}

# prepare_ardour_on_jack: Ardour takes its engine from the last one used: JACK, at the run's
# server, started at once. Not a first start: no setup wizard.
prepare_ardour_on_jack() {
    ardour_config config Config try-autostart-engine 1 '  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="512" n-periods="2" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>'
    touch "$HOME/.config/ardour7/.a7"
    # Ardour warns in a dialog when it cannot lock its memory.
    ulimit -l unlimited 2>/dev/null || true
}

# ardour_scan_vst3 BUNDLE: Ardour takes a VST3 from its scanner's cache, and only for a bundle it
# found at an earlier start; its session tool does not scan. It counts the cache stale unless the
# cache file is newer than the module in whole seconds: the copy keeps the build's times, so that
# a scan in the same second as the copy still counts. Returns 1 when the session tool did not
# start, 2 when the scanner failed.
ardour_scan_vst3() {
    mkdir -p "$HOME/.vst3"
    cp -r --preserve=timestamps "$1" "$HOME/.vst3/"
    ORVEL_CHECK_PHASE=discover timeout 120 ardour7-lua scripts/host-check/ardour-session.lua >"$logs/ardour-discover.log" 2>&1 ||
        return 1
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/$(basename "$1")" \
        >"$logs/ardour-vst3-scanner.log" 2>&1 || return 2
}

# find_window NAME: found_window, the first window whose name matches; false while there is none.
find_window() {
    found_window="$(xdotool search --name "$1" 2>/dev/null | head -1)"
    [ -n "$found_window" ]
}

# find_shown_window NAME: found_window, the first window of that name the server shows; false while
# there is none. A dialog is named before it is mapped, and focusing it then fails (BadMatch).
find_shown_window() {
    local window
    for window in $(xdotool search --name "$1" 2>/dev/null); do
        if xwininfo -id "$window" 2>/dev/null | grep -q "Map State: IsViewable"; then
            found_window=$window
            return 0
        fi
    done
    return 1
}

# Dismisses a message dialog Ardour may show at start (its default button), if there is one.
dismiss_ardour_dialogs() {
    local dialog
    for dialog in $(xdotool search --name '^Ardour$' 2>/dev/null); do
        xwininfo -id "$dialog" | grep -q "Map State: IsViewable" || continue
        xwininfo -id "$dialog" | grep -qE "Width: (1|10)$" && continue
        xdotool windowfocus "$dialog" key Return 2>/dev/null || true
    done
}

# await_ardour_session NAME: waits (at most 90 s, dismissing Ardour's start-up dialogs) until
# Ardour shows the session's window; found_window then names it. xdotool's search fails when a
# window it looks at goes away meanwhile (BadWindow), as Ardour's start-up windows do: it is asked
# again until it names the window. False when no window showed.
await_ardour_session() {
    local deadline=$((SECONDS + 90))
    until find_window "^$1 - Ardour\$"; do
        [ $SECONDS -lt $deadline ] || return 1
        dismiss_ardour_dialogs
        sleep 1
    done
    sleep 3
    dismiss_ardour_dialogs
    wait_for 20 find_window "^$1 - Ardour\$"
}
