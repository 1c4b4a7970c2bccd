#!/usr/bin/env bash
# Idle cost of orlu.exe beside a minimal island of our own (bench/minimal_island_winbench.cpp:
# only what the island's frame pass needs), under the same Wine, prefix and display:
# collapsed with the face, collapsed without it, and open at rest.
#   bench/idle_side_by_side.sh [SECONDS] [ROUNDS]
# Each round runs every case once, the programs alternating (orlu, minimal, orlu, ...), so a
# machine whose load changes meanwhile weighs on both alike; the table gives the median of
# the rounds. ORLU_BEFORE=path/to/orlu.exe adds an older build as a third program in the
# same rounds. For each run, over SECONDS (default 20) after a settling pause (SETTLE, 6 s):
#   cpu      CPU time of every process of the prefix (the program, the wineserver and
#            Wine's own services), from /proc/<pid>/task/*/schedstat, as a share of one core
#   wakes/s  times a thread of those processes was put on a CPU, per second
#   rss, private   the program's resident and private memory (smaps_rollup), MB
#   frames/s the frames the program drew (the lines of its ORLU_FRAMELOG)
# then the ratio orlu / minimal, and per thread (named "process:thread"; the island names
# its own threads) the median CPU share and wakes per second of each program.
# OPEN_PAGE (default music, the first page) is the page the open island shows. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/side_by_side.bash"
SECONDS_TO_RUN=${1:-20}
ROUNDS=${2:-3}
SETTLE=${SETTLE:-6}
OPEN_PAGE=${OPEN_PAGE:-music}
PROGRAMS=$BUILD_DIR/windows/programs
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe} # ORLU_EXE: another build to measure
BEFORE=${ORLU_BEFORE:-}
MINIMAL=$PROGRAMS/minimal_island_winbench.exe
for program in "$ORLU" "$MINIMAL" "$PROGRAMS/window_probe.exe" ${BEFORE:+"$BEFORE"}; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
data_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)/Orlu
settings=$data_dir/settings.txt
saved=""
[ -f "$settings" ] && { saved=$(mktemp); cp "$settings" "$saved"; }
restore_settings() { if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi; }
WORK=$(mktemp -d)
trap 'stop_wine; stop_display; restore_settings; rm -rf "$WORK"' EXIT
start_display || exit 1

# measure STATE PROGRAM EXE [args]: starts the program, lets it settle and samples it
# (side_by_side.bash), then closes it.
measure() {
    local state=$1 program=$2 exe=$3; shift 3
    local name
    name=$(basename "$exe")
    : >"$WORK/frames.log"
    if [ "$state" = open ]; then
        env ORLU_EXPANDED=1 ORLU_FRAMELOG="Z:$WORK/frames.log" "$WINE" "$exe" "$@" >/dev/null 2>&1 &
    else
        env ORLU_FRAMELOG="Z:$WORK/frames.log" "$WINE" "$exe" "$@" >/dev/null 2>&1 &
    fi
    local launcher=$!
    local pid
    pid=$(wait_program "$exe")
    sleep "$SETTLE"
    sample "$state" "$program" "$exe" "$pid" "$WORK/frames.log"
    if [ "$name" = orlu.exe ]; then
        "$WINE" "$PROGRAMS/window_probe.exe" close 15000 >/dev/null 2>&1
    else
        kill "$pid" 2>/dev/null
    fi
    wait "$launcher" 2>/dev/null
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null
}

# The settings of one state for orlu: the face, and for the open island one page shown.
settings_for() {
    local all="music home calendar ask claude codex focus water shelf todo" off="" page
    case $1 in
    face) rm -f "$settings" ;;
    noface) printf 'face=0\n' >"$settings" ;;
    open)
        for page in $all; do [ "$page" = "$OPEN_PAGE" ] || off=$off${off:+,}$page; done
        printf 'pages_off=%s\n' "$off" >"$settings"
        ;;
    esac
}
minimal_mode() { case $1 in face) echo face ;; noface) echo noface ;; open) echo open ;; esac; }

"$WINE" "$PROGRAMS/window_probe.exe" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
: >"$WORK/runs"
: >"$WORK/threads"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq 1 "$ROUNDS"); do
    for state in face noface open; do
        settings_for "$state"
        measure "$state" orlu "$ORLU"
        measure "$state" minimal "$MINIMAL" "$(minimal_mode "$state")"
        [ -n "$BEFORE" ] && measure "$state" before "$BEFORE"
    done
    say "idle_side_by_side: round $round of $ROUNDS done (load $(cut -d' ' -f1-3 /proc/loadavg))"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "idle over $SECONDS_TO_RUN s under Wine, median of $ROUNDS interleaved rounds (every process of the prefix;"
echo "memory of the program; frames: lines of ORLU_FRAMELOG); load average $load_before before, $load_after after, on $(nproc) cores:"
programs="orlu minimal${BEFORE:+ before}"
report_runs "face noface open" "$programs"
echo "per thread, median % of a core and wakes/s (threads above 0.01 % in some run):"
report_threads "face noface open" "$programs" "$ROUNDS"
