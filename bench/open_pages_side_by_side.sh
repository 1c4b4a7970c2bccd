#!/usr/bin/env bash
# The open island's cost page by page, beside the least program of each state: the minimal
# island of our own (bench/minimal_island_winbench.cpp) doing no more than the state asks
# for, under the same Wine, prefix and display: a still open island ("open") for the pages
# whose frames change only on the one-second tick and for Water at rest (its glass stands
# still, and nothing else on it changes between ticks); a box of the changed size at the same period ("box W H MS
# [DRAW_MS]") for the buddy (46 × 52 every 33 ms asleep; working, two boxes whose union is
# 335 × 57, drawn as that one box), Home's rings (120 × 60 once a second), the Ask page's
# sleeping buddy (56 × 64 at each one-second tick: it breathes, so each tick redraws it), the
# Ask box's caret with that buddy (each of the caret's two changes a second redraws the buddy
# too: 56 × 64 every 500 ms); for Music the seek row (344 × 22 once a second, on the 15 ms
# timer) and above it the lyric lines' area (358 × 65) at every wake of the 0.58 s that a line
# change's scroll moves, from each time the fake track's lines change (0.2 s before each
# line's time in tests/e2e/fixtures/music-known, counted from the start); the pill that only
# blinks ("face") for the collapsed island with a track playing: under Wine no meter gives
# a level, so the equaliser stands still and there is nothing else to draw. Each state starts orlu.exe showing one
# page and brings it into the state:
#   music      Music, a fake track playing (ORLU_FAKE_MEDIA) with its synced lyrics shown,
#              served from a loopback server (tests/e2e/fixtures/music-known)
#   mascot     Claude Code with no session: the sleeping buddy
#   working    Claude Code with a session working (a prompt and a tool use sent by hook children)
#   ask        Ask at rest
#   caret      Ask with its box focused (Ctrl+Alt+Space): the caret
#   home       Home (the CPU and RAM rings follow the load)
#   calendar   Calendar, the fake track paused first on the Music page
#   water      Water at rest (the glass still)
#   todo       To-do at rest with three items (two open, one done), put in its file
#              before the start
#   equaliser  the collapsed island with the fake track playing: the equaliser in its wing
#   floor      the minimal island alone ("open-frames"): the open island with a 96 × 96
#              square drawn and presented every 33 ms, the least such a frame costs here
#   bench/open_pages_side_by_side.sh [SECONDS] [ROUNDS]
# STATES="music mascot" picks states. Each round runs every state once, the programs
# alternating (orlu, minimal, before), so that a machine whose load changes meanwhile weighs
# on all alike (the minimal island runs once per mode a round, for every state of that mode); the table gives the medians of the rounds: cpu (every process of the prefix,
# % of one core), wakes/s, memory and frames/s (the lines of ORLU_FRAMELOG, which both
# programs write), and per thread the CPU share and wakes/s of each program.
# ORLU_BEFORE=path/to/orlu.exe adds an older build to the same rounds. Build first
# (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/side_by_side.bash"
SECONDS_TO_RUN=${1:-15}
ROUNDS=${2:-3}
SETTLE=${SETTLE:-5}
STATES=${STATES:-music mascot working ask caret home calendar water todo equaliser floor}
PROGRAMS=$BUILD_DIR/windows/programs
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe}
BEFORE=${ORLU_BEFORE:-}
MINIMAL=$PROGRAMS/minimal_island_winbench.exe
PROBE=$PROGRAMS/window_probe.exe
FIXTURES=$ROOT/tests/e2e/fixtures
for program in "$ORLU" "$MINIMAL" "$PROBE" ${BEFORE:+"$BEFORE"}; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
keep_settings # data_dir, settings; restore_settings puts them back
# The to-do state writes the list's file: the one there is put back at the end.
saved_todos=""
[ -f "$data_dir/todo.txt" ] && { saved_todos=$(mktemp); cp "$data_dir/todo.txt" "$saved_todos"; }
# Without a window manager Wine maps a window anew when it may first be activated, and the
# keyboard focus the ask and to-do boxes take goes with the old mapping (see askcal.sh).
x11_key='HKCU\Software\Wine\X11 Driver'
WORK=$(mktemp -d)
WEB_PID=""
cleanup() {
    [ -n "$WEB_PID" ] && kill "$WEB_PID" 2>/dev/null
    "$WINE" reg delete "$x11_key" /v Managed /f >/dev/null 2>&1
    stop_wine
    stop_display
    restore_settings
    rm -f "$data_dir/todo.txt"
    [ -n "$saved_todos" ] && mv "$saved_todos" "$data_dir/todo.txt"
    rm -rf "$WORK"
}
trap cleanup EXIT
start_display || exit 1

# The lyrics service for the music state (tests/e2e/web_server.py), for the whole run; not
# one of the processes measured.
env -u WINEPREFIX python3 "$ROOT/tests/e2e/web_server.py" "$FIXTURES/music-known" "$WORK/requests.log" "$WORK/port" &
WEB_PID=$!
for _ in $(seq 1 50); do [ -s "$WORK/port" ] && break; sleep 0.1; done
WEB_BASE=http://127.0.0.1:$(cat "$WORK/port" 2>/dev/null)
TRACK="Paper Lanterns|The Example Band|213"

# The settings of one state: the pages shown (all others off), and the lyrics view.
settings_for() {
    local shown all="music home calendar ask claude codex focus water shelf todo" off="" page
    case $1 in
    music) shown=music ;;
    mascot | working) shown=claude ;;
    ask | caret) shown=ask ;;
    calendar) shown="music calendar" ;;
    equaliser) shown="$all" ;;
    *) shown=$1 ;;
    esac
    for page in $all; do [[ " $shown " == *" $page "* ]] || off=$off${off:+,}$page; done
    { [ -n "$off" ] && printf 'pages_off=%s\n' "$off"; [ "$1" = music ] && printf 'lyrics=1\n'; } >"$settings"
}

# Island units to screen pixels at scale 1: the 540-unit surface is centred on the screen.
click_at() {
    xdotool mousemove $((689 + $1)) "$2"; sleep 0.2
    xdotool mousemove $((690 + $1)) "$2"; sleep 0.4
    xdotool click 1; sleep 0.4
}
away() { xdotool mousemove 960 700; }
hook() { # exe, event name, extra JSON: one hook child that does not wait
    printf '{"session_id":"bench","cwd":"C:\\\\w\\\\orbit","hook_event_name":"%s"%s}' "$2" "${3:-}" >"$WORK/event.json"
    "$WINE" "$1" --hook <"$WORK/event.json" >/dev/null 2>&1
}
island_shown() {
    for _ in $(seq 1 100); do
        "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && return 0
        sleep 0.2
    done
    return 1
}

# drive STATE EXE: brings the island the program runs into the state.
drive() {
    case $1 in
    working)
        hook "$2" UserPromptSubmit ',"prompt":"fix the build"'
        hook "$2" PreToolUse ',"tool_name":"Bash","tool_input":{"command":"cmake --build build","description":"Build"}'
        ;;
    caret) "$WINE" "$PROBE" hotkey 3 >/dev/null 2>&1 ;;
    calendar)
        click_at 270 140 # pause
        xdotool mousemove 960 171; sleep 0.8
        xdotool mousemove $((690 + 197 + 27 + 13)) 180; sleep 0.5
        xdotool click 1; sleep 0.9 # the second page
        ;;
    esac
    away
}

# measure STATE PROGRAM EXE: starts it in the state, lets it settle, samples it, closes it.
measure() {
    local state=$1 program=$2 exe=$3
    local name
    name=$(basename "$exe")
    : >"$WORK/frames.log"
    away
    if [ "$program" = minimal ]; then
        local mode
        mode=$(minimal_mode "$state")
        # shellcheck disable=SC2086 # the mode's words are its arguments
        ORLU_FRAMELOG="Z:$WORK/frames.log" "$WINE" "$exe" $mode >/dev/null 2>&1 &
    else
        settings_for "$state"
        rm -f "$data_dir/todo.txt"
        [ "$state" = todo ] && printf '[ ] buy oranges\n[ ] call the bakery\n[x] water the plants\n' >"$data_dir/todo.txt"
        local expanded=1 media=""
        [ "$state" = equaliser ] && expanded=""
        case $state in music | calendar | equaliser) media=$TRACK ;; esac
        env ${expanded:+ORLU_EXPANDED=1} ${media:+ORLU_FAKE_MEDIA="$media"} ORLU_WEB_BASE="$WEB_BASE" \
            ORLU_FRAMELOG="Z:$WORK/frames.log" "$WINE" "$exe" >/dev/null 2>&1 &
    fi
    local launcher=$!
    local pid
    pid=$(wait_program "$exe")
    local started=$SECONDS
    [ "$program" = minimal ] || { island_shown; sleep 1.5; drive "$state" "$exe"; }
    sleep "$SETTLE"
    # The least program is sampled as long after its start as orlu.exe was in this round, so
    # that what both do at given times (the lyric lines' changes) falls alike in the samples.
    if [ "$program" = orlu ]; then
        sample_delay=$((SECONDS - started))
    elif [ "$program" = minimal ] && [ "$((SECONDS - started))" -lt "${sample_delay:-0}" ]; then
        sleep "$((sample_delay - (SECONDS - started)))"
    fi
    sample "$state" "$program" "$exe" "$pid" "$WORK/frames.log"
    if [ "$program" = minimal ]; then
        kill "$pid" 2>/dev/null
    else
        "$WINE" "$PROBE" close 15000 >/dev/null 2>&1
    fi
    wait "$launcher" 2>/dev/null
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null
}

"$WINE" reg add "$x11_key" /v Managed /d N /f >/dev/null 2>&1
"$WINE" "$PROBE" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
: >"$WORK/runs"
: >"$WORK/threads"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# The least program of each state (see the top). Each round measures each mode once, at the
# first state that asks for it, and gives that run to the round's other states of the mode.
minimal_mode() {
    case $1 in
    equaliser) echo face ;;
    floor) echo open-frames ;;
    music) echo box 344 22 15 1000 358 65 12200,16650,20900,25420,29800,41170,45700 580 ;;
    mascot) echo box 46 52 33 ;;
    working) echo box 335 57 33 ;;
    ask) echo box 56 64 1000 ;;
    caret) echo box 56 64 500 ;;
    home) echo box 120 60 1000 ;;
    *) echo open ;;
    esac
}
for round in $(seq 1 "$ROUNDS"); do
    measured=" "
    for state in $STATES; do
        [ "$state" = floor ] || measure "$state" orlu "$ORLU"
        mode=$(minimal_mode "$state")
        mode=${mode// /_}
        if [[ "$measured" != *" $mode "* ]]; then
            threads_before=$(wc -l <"$WORK/threads")
            measure "$state" minimal "$MINIMAL"
            tail -n 1 "$WORK/runs" | cut -d' ' -f2- >"$WORK/minimal-$mode.runs"
            tail -n +"$((threads_before + 1))" "$WORK/threads" | cut -d' ' -f2- >"$WORK/minimal-$mode.threads"
            measured+="$mode "
        else
            for file in runs threads; do sed "s/^/$state /" "$WORK/minimal-$mode.$file" >>"$WORK/$file"; done
        fi
        [ -n "$BEFORE" ] && [ "$state" != floor ] && measure "$state" before "$BEFORE"
    done
    say "open_pages_side_by_side: round $round of $ROUNDS done (load $(cut -d' ' -f1-3 /proc/loadavg))"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "open island over $SECONDS_TO_RUN s per state under Wine, median of $ROUNDS interleaved rounds (every process of"
echo "the prefix; memory of the program; frames: lines of ORLU_FRAMELOG); load average $load_before before,"
echo "$load_after after, on $(nproc) cores:"
programs="orlu minimal${BEFORE:+ before}"
report_runs "$STATES" "$programs"
echo "per thread, median % of a core and wakes/s (threads above 0.01 % in some run):"
report_threads "$STATES" "$programs" "$ROUNDS"
