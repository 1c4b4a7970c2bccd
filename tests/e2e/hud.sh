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
    rm -rf "$work"
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
size() { "$WINE" "$PROBE" info 2>/dev/null | grep '^rect=' | cut -d= -f2 | tr -d '\r' |
    awk -F, '{ print $3 - $1 "x" $4 - $2 }'; }
# Waits (up to 4 s) until the island's size differs from $1 and holds still for 0.3 s: a
# HUD grows the island over a few frames, later on a busy machine.
grown() {
    local i last="" now
    for i in $(seq 1 20); do
        now=$(size)
        [ -n "$now" ] && [ "$now" != "$1" ] && [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.3
    done
    return 1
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
sleep 1.5
collapsed=$(size)
check island_starts_collapsed [ -n "$collapsed" ]

# Keys typed with xdotool reach Wine only through a window of its own that has the keyboard.
"$WINE" "$PROBE" focus 120000 >"$work/focus.txt" 2>&1 &
keyboard=$!
sleep 1.5
shot caps-before
xdotool key Caps_Lock
grown "$collapsed"
shot caps-shown
shown=$(size)
text=$(island_text caps-shown eng)
echo "caps HUD reads: $text"
# Nothing polls the keyboard: the key itself, seen as raw input, wakes the island.
check keyboard_watch_uses_raw_input logged "keyboard watch: raw input"
check caps_hud_logged logged "hud Caps(true): allowed=true opened=false tucked=false hidden=false"
check caps_hud_widens_the_island [ "$shown" != "$collapsed" ]
check caps_hud_reads_caps_lock_on grep -qi "caps.\{0,2\}lock.*on" <<<"$text"
sleep 2.5
shot caps-faded
faded=$(size)
echo "island: $collapsed collapsed, $shown with the HUD, $faded after it"
check caps_hud_fades_after_its_deadline [ "$faded" = "$collapsed" ]

# Open the island, then ask for a HUD: it is dropped, and not shown once the island closes.
"$WINE" "$PROBE" hotkey 1
sleep 1
xdotool key Caps_Lock
sleep 0.5
check open_island_hud_logged_as_dropped logged "hud Caps(false): allowed=true opened=true"
"$WINE" "$PROBE" hotkey 1
sleep 1.5
shot after-open-request
check hud_asked_while_open_never_shows [ "$(size)" = "$collapsed" ]

# The settings window's previews: volume at 62 %, then the low battery.
"$WINE" "$PROBE" preview 0
grown "$collapsed"
shot preview-volume
# The number alone, at the right end of the pill (the bar beside it reads as letters).
width=$(size)
width=${width%x*}
text=$(island_text preview-volume eng $((width - 78)) 0 52 40)
echo "volume preview reads: $text"
check volume_preview_shows_62 grep -q "62" <<<"$text"
check volume_preview_logged logged "hud Volume { muted: false }: allowed=true"
sleep 2.5
"$WINE" "$PROBE" preview 6
sleep 0.4
grown "$collapsed"
shot preview-battery
text=$(island_text preview-battery eng)
echo "battery preview reads: $text"
check battery_preview_reads_battery_low grep -q "Battery low" <<<"$text"
exit 0
