#!/usr/bin/env bash
# The settings window's cost at rest under Wine: orlu.exe starts collapsed with RECORDS
# records in its activity log (400 by default), and each run samples it in five states in a
# row: the island alone ("closed"), the settings window open on General ("general"), open on
# Activity ("activity"), open on Claude Code, whose card's mascot never stops ("claude"), and
# the island alone again after the window closed ("after"). The
# table gives the medians of the rounds: cpu (every process of the prefix, % of one core),
# wakes/s, the program's memory and frames/s; "after" against "closed" is what the window
# kept when it closed; then each program's own share of the window (every state less
# "closed"), the window's own paints as its event log counts them (ORLU_EVENTLOG), and the
# threads.
#   bench/settings_side_by_side.sh [SECONDS] [ROUNDS]
# ORLU_BEFORE=path/to/orlu.exe adds an older build to the same rounds, the programs
# alternating. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/side_by_side.bash"
SECONDS_TO_RUN=${1:-10}
ROUNDS=${2:-3}
SETTLE=${SETTLE:-4}
RECORDS=${RECORDS:-400}
PROGRAMS=$BUILD_DIR/windows/programs
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe}
BEFORE=${ORLU_BEFORE:-}
PROBE=$PROGRAMS/window_probe.exe
DRIVER=$PROGRAMS/settings_driver.exe
for program in "$ORLU" "$PROBE" "$DRIVER" ${BEFORE:+"$BEFORE"}; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
keep_settings # data_dir, settings; restore_settings puts them back
WORK=$(mktemp -d)
activity=$data_dir/activity.txt
saved_activity=""
cleanup() {
    if [ -n "$saved_activity" ]; then mv "$saved_activity" "$activity"; else rm -f "$activity"; fi
    stop_wine
    stop_display
    restore_settings
    rm -rf "$WORK"
}
trap cleanup EXIT
start_display || exit 1
"$WINE" "$PROBE" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
[ -f "$activity" ] && { saved_activity=$(mktemp); cp "$activity" "$saved_activity"; }
: >"$settings"
# RECORDS finished turns over the last days, as the hook bridge appends them.
for i in $(seq 1 "$RECORDS"); do
    printf '{"a":"%s","d":"2026-12-%02d","t":"%02d:%02d","p":"project%d","q":"task number %d","ok":true,"s":%d,"f":%d,"c":%d}\n' \
        "$([ $((i % 3)) = 0 ] && echo codex || echo claude)" $((1 + i % 16)) $((i % 24)) $((i % 60)) $((i % 7)) "$i" \
        $((30 + i)) $((i % 5)) $((i % 9))
done >"$activity"

settings_count() { "$WINE" "$DRIVER" info 2>/dev/null | tr -d '\r' | sed -n 's/^count=//p'; }
# wait_count N: until N settings windows are open (up to 20 s).
wait_count() {
    for _ in $(seq 1 100); do
        [ "$(settings_count)" = "$1" ] && return 0
        sleep 0.2
    done
    say "settings_side_by_side: no $1 settings windows"
    return 1
}

# The window's own paints so far in the event log: "count milliseconds".
paint_totals() {
    awk '$2 == "settings" && $3 == "paint" { n++; ms += $4 } END { printf "%d %.2f", n, ms }' "$WORK/events.log" \
        2>/dev/null || echo "0 0"
}
# sample_own STATE ...: sample, and the paints the window made meanwhile to $WORK/own.
sample_own() {
    local before_totals
    before_totals=$(paint_totals)
    sample "$@"
    echo "$1 $2 $before_totals $(paint_totals)" >>"$WORK/own"
}

# run PROGRAM EXE: one start, the four states in a row, close.
run() {
    local program=$1 exe=$2
    : >"$WORK/frames.log"
    : >"$WORK/events.log"
    ORLU_FRAMELOG="Z:$WORK/frames.log" ORLU_EVENTLOG="Z:$WORK/events.log" "$WINE" "$exe" >/dev/null 2>&1 &
    local launcher=$!
    local pid
    pid=$(wait_program "$exe")
    sleep "$SETTLE"
    sample_own closed "$program" "$exe" "$pid" "$WORK/frames.log"
    "$WINE" "$DRIVER" open 1 >/dev/null 2>&1 # General
    wait_count 1
    sleep "$SETTLE"
    sample_own general "$program" "$exe" "$pid" "$WORK/frames.log"
    "$WINE" "$DRIVER" key 27 >/dev/null 2>&1
    wait_count 0
    "$WINE" "$DRIVER" open 8 >/dev/null 2>&1 # Activity
    wait_count 1
    sleep "$SETTLE"
    sample_own activity "$program" "$exe" "$pid" "$WORK/frames.log"
    "$WINE" "$DRIVER" key 27 >/dev/null 2>&1
    wait_count 0
    "$WINE" "$DRIVER" open 6 >/dev/null 2>&1 # Claude Code
    wait_count 1
    sleep "$SETTLE"
    sample_own claude "$program" "$exe" "$pid" "$WORK/frames.log"
    "$WINE" "$DRIVER" key 27 >/dev/null 2>&1
    wait_count 0
    sleep "$SETTLE"
    sample_own after "$program" "$exe" "$pid" "$WORK/frames.log"
    "$WINE" "$PROBE" close 15000 >/dev/null 2>&1
    wait "$launcher" 2>/dev/null
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null
}

: >"$WORK/runs"
: >"$WORK/threads"
: >"$WORK/own"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq 1 "$ROUNDS"); do
    run orlu "$ORLU"
    [ -n "$BEFORE" ] && run before "$BEFORE"
    say "settings_side_by_side: round $round of $ROUNDS done (load $(cut -d' ' -f1-3 /proc/loadavg))"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "the settings window at rest over $SECONDS_TO_RUN s per state under Wine, $RECORDS activity records, median of"
echo "$ROUNDS rounds (every process of the prefix; memory of the program); load average $load_before before,"
echo "$load_after after, on $(nproc) cores:"
programs="orlu${BEFORE:+ before}"
report_runs "closed general activity claude after" "$programs"
echo "the window's own share: each state's median less the island alone's (closed), % of one core and MB:"
awk -v program_list="$programs" "$AWK_MEDIAN"'
    { cpu[$1 " " $2] = cpu[$1 " " $2] " " $3; rss[$1 " " $2] = rss[$1 " " $2] " " $5 }
    END {
        printf "  %-8s %14s %14s %14s %14s %12s %12s\n", "program", "general cpu", "activity cpu", "claude cpu", "after cpu",
            "open MB", "kept MB"
        np = split(program_list, programs, " ")
        for (p = 1; p <= np; p++) {
            k = programs[p]; c = median(cpu["closed " k]); r = median(rss["closed " k])
            printf "  %-8s %14.2f %14.2f %14.2f %14.2f %12.1f %12.1f\n", k, median(cpu["general " k]) - c,
                median(cpu["activity " k]) - c, median(cpu["claude " k]) - c, median(cpu["after " k]) - c,
                median(rss["general " k]) - r,
                median(rss["after " k]) - r
        }
    }' "$WORK/runs"
echo "the window's own paints (from the event log; a build that logs none shows 0): paints/s, ms of painting/s"
echo "and that as % of one core, medians:"
awk -v seconds="$SECONDS_TO_RUN" -v program_list="$programs" "$AWK_MEDIAN"'
    { k = $1 " " $2; paints[k] = paints[k] " " ($5 - $3) / seconds; ms[k] = ms[k] " " ($6 - $4) / seconds }
    END {
        printf "  %-9s %-8s %10s %10s %10s\n", "state", "program", "paints/s", "ms/s", "% core"
        n = split("general activity claude after", states, " "); np = split(program_list, programs, " ")
        for (s = 1; s <= n; s++)
            for (p = 1; p <= np; p++) {
                k = states[s] " " programs[p]; m = median(ms[k])
                printf "  %-9s %-8s %10.2f %10.2f %10.3f\n", p == 1 ? states[s] : "", programs[p], median(paints[k]), m, m / 10
            }
    }' "$WORK/own"
echo "per thread (% of one core, wakes/s; medians):"
report_threads "closed general activity claude after" "$programs" "$ROUNDS"
