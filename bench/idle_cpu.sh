#!/usr/bin/env bash
# Idle cost of the collapsed island: runs orlu.exe under Wine on a virtual display, lets it
# settle, then reports the CPU time its process (and the wineserver) used over a window of
# SECONDS (default 60). With nothing animating only the timers wake it: the one-second
# tick, the 120 ms keyboard poll and the face's blink every few seconds.
# FACE=off measures the island with the face (and so its blink) turned off, through a
# settings.txt in the prefix's data folder that is removed again afterwards.
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
SECONDS_TO_RUN=${1:-60}
"$ROOT/scripts/build" >/dev/null || { say "build failed"; exit 1; }
start_display || exit 1
data_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)/Orlu
settings=$data_dir/settings.txt
saved=""
if [ "${FACE:-on}" = off ]; then
    [ -f "$settings" ] && { saved=$(mktemp); cp "$settings" "$saved"; }
    mkdir -p "$data_dir" && printf 'face=0\n' >"$settings"
fi
restore_settings() {
    [ "${FACE:-on}" = off ] || return 0
    if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi
}
trap 'stop_wine; stop_display; restore_settings' EXIT

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
ticks_per_second=$(getconf CLK_TCK)

"$WINE" "$BUILD_DIR/windows/orlu.exe" >/dev/null 2>&1 &
orlu=$!
sleep 5 # start-up, the first frames and the start-up sound
# Debian's server is wineserver64; the one serving this prefix is the newest of either name.
server=$(pgrep -n -x wineserver64 || pgrep -n -x wineserver || echo "")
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
