#!/usr/bin/env bash
# Idle cost of the collapsed island: runs orlu.exe under Wine on a virtual display, lets it
# settle, then reports the CPU time its process (and the wineserver) used over a window of
# SECONDS (default 60). With nothing animating only the timers wake it: the one-second
# tick, the 120 ms keyboard poll and the face's blink every few seconds.
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
SECONDS_TO_RUN=${1:-60}
"$ROOT/scripts/build" >/dev/null || { say "build failed"; exit 1; }
start_display || exit 1
trap 'stop_wine; stop_display' EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
ticks_per_second=$(getconf CLK_TCK)

"$WINE" "$BUILD_DIR/windows/orlu.exe" >/dev/null 2>&1 &
orlu=$!
sleep 5 # start-up, the first frames and the start-up sound
server=$(pgrep -n -x wineserver || echo "")
orlu_before=$(cpu_ticks "$orlu")
server_before=$([ -n "$server" ] && cpu_ticks "$server" || echo 0)
sleep "$SECONDS_TO_RUN"
orlu_after=$(cpu_ticks "$orlu")
server_after=$([ -n "$server" ] && cpu_ticks "$server" || echo 0)

awk -v o=$((orlu_after - orlu_before)) -v s=$((server_after - server_before)) -v hz="$ticks_per_second" \
    -v t="$SECONDS_TO_RUN" 'BEGIN {
        printf "idle_cpu: orlu.exe %.2f s CPU over %d s (%.2f%% of one core)\n", o / hz, t, 100 * o / hz / t
        printf "idle_cpu: wineserver %.2f s CPU over %d s\n", s / hz, t
    }'
"$WINE" "$BUILD_DIR/windows/programs/window_probe.exe" close 15000 >/dev/null
wait "$orlu"
