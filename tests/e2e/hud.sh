#!/usr/bin/env bash
# The HUD on the running orlu.exe: Caps Lock typed with xdotool shows the Caps HUD inside
# the collapsed island (wider and taller, "Caps Lock" and "ON" on it), which fades after
# its deadline; a HUD asked for while the island is open is never shown later; the
# settings window's previews show their HUDs. Screenshots go to $RESULTS/hud/.
# Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
shots=$RESULTS/hud
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-hud.XXXXXX)
backdrop=""
island=""
keyboard=""
cleanup() {
    [ -n "$keyboard" ] && kill "$keyboard" 2>/dev/null
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    # Leave Caps Lock off for whoever comes next.
    [ "$(xset q 2>/dev/null | grep -o 'Caps Lock: *on')" ] && xdotool key Caps_Lock
    cp "$work/events.log" "$shots/events.log" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The island's drawn width (its dark body in the band picture NOW, taken afresh). The window
# is no measure: it keeps its first, larger size until a run of frames trims it.
band_width() { band_shot "$shots/now.png" && width_of "$shots/now.png"; }
width_is() { [ "$(band_width)" = "$1" ]; }
# The drawn width once it holds still (the same twice 0.3 s apart), for up to $STUCK_AFTER s.
steady_width() {
    local until=$((SECONDS + 20)) last="" now
    while :; do
        now=$(band_width)
        [ -n "$now" ] && [ "$now" = "$last" ] && { echo "$now"; return 0; }
        [ "$SECONDS" -lt "$until" ] || { echo "$now"; return 1; }
        last=$now
        sleep 0.3
    done
}
events=$work/events.log
logged() { grep -qF -- "$1" "$events"; }

export ORLU_EVENTLOG="Z:$events"
export ORLU_COMMAND_MESSAGES=1 # the probe posts the settings window's previews
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 600
collapsed_width=$(steady_width)
cp "$shots/now.png" "$shots/collapsed.png" 2>/dev/null
check island_starts_collapsed [ "${collapsed_width:-999}" -lt 200 ]

# Keys typed with xdotool reach Wine only through a window of its own that has the keyboard.
"$WINE" "$PROBE" focus 120000 >"$work/focus.txt" 2>&1 &
keyboard=$!
within "$STUCK_AFTER" grep -q '^focused=' "$work/focus.txt"
sleep 0.5
caps() { xdotool key Caps_Lock; within "$STUCK_AFTER" logged "hud Caps(true)"; }
burst caps-shown 30 caps
# Nothing polls the keyboard: the key itself, seen as raw input, wakes the island.
check keyboard_watch_uses_raw_input logged "keyboard watch: raw input"
check caps_hud_logged logged "hud Caps(true): allowed=true opened=false tucked=false hidden=false"
widened() { [ -n "$right" ] && [ $((right - left + 1)) -gt $((${collapsed_width:-0} + 10)) ]; }
check caps_hud_widens_the_island widened
check caps_hud_reads_caps_lock_on burst_reads caps-shown "caps.{0,2}lock.*on" L+0 R+1 80
echo "caps HUD reads: $text"
check caps_hud_fades_after_its_deadline within "$STUCK_AFTER" width_is "$collapsed_width"
shot caps-faded
echo "island: $collapsed_width px collapsed, $((right - left + 1)) px with the HUD, $(band_width) px after it"

# Open the island, then ask for a HUD: it is dropped, and not shown once the island closes.
# The pointer holds it open (one the hotkey opens closes by itself after 4 s, and a busy
# machine can take longer than that to see the key).
open_now() { local now; now=$(band_width); [ -n "$now" ] && [ "$now" -gt $((collapsed_width + 100)) ]; }
xdotool mousemove 960 15
within "$STUCK_AFTER" open_now
xdotool key Caps_Lock
check open_island_hud_logged_as_dropped within "$STUCK_AFTER" logged "hud Caps(false): allowed=true opened=true"
xdotool mousemove 700 600
within "$STUCK_AFTER" width_is "$collapsed_width"
# A dropped HUD would show once the island has closed: the band is watched for 3 s, longer
# than a HUD shows, and the island is never seen wider than at rest.
burst after-open-request 3 true
never_widened() { [ -n "$right" ] && ! widened; }
check hud_asked_while_open_never_shows never_widened

# The settings window's previews: volume at 62 %, then the low battery.
burst preview-volume 30 "$WINE" "$PROBE" preview 0
# The number alone, at the right end of the pill (the bar beside it reads as letters).
check volume_preview_shows_62 burst_reads preview-volume "62" R-58 R-8 40
echo "volume preview reads: $text"
check volume_preview_logged within "$STUCK_AFTER" logged "hud Volume { muted: false }: allowed=true"
within "$STUCK_AFTER" width_is "$collapsed_width"
burst preview-battery 30 "$WINE" "$PROBE" preview 6
check battery_preview_reads_battery_low burst_reads preview-battery "Battery low" L+0 R+1 80
echo "battery preview reads: $text"
exit 0
