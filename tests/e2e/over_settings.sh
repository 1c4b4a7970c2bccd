#!/usr/bin/env bash
# The island while the settings window has the keyboard, under Wine on the virtual display:
# Ctrl+Alt+O, twice (a new overlay window, then the kept one), dims the settings window and
# Esc brings it back (one pixel over it, read every few milliseconds from the key press on,
# until it is dimmed; the colours it read are printed), and the wheel turned over the open
# island changes the island's page. Screenshots go to
# $RESULTS/over-settings/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/settings_driver.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
WATCH=$(dirname "${BASH_SOURCE[0]}")/../../bench/screen_pixel_watch.py
shots=$RESULTS/over-settings
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-over-settings.XXXXXX)
island=""
watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

win() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
events=$work/events.log
logged() { grep -q -- "$1" "$events" 2>/dev/null; }
settings_rect() { "$WINE" "$DRIVER" info 2>/dev/null | tr -d '\r' | sed -n 's/^rect=//p' | head -n 1; }
settings_shown() { "$WINE" "$DRIVER" info 2>/dev/null | tr -d '\r' | grep -q '^visible=1'; }

mkdir -p "$work/appdata/Orlu"
export ORLU_EVENTLOG="Z:$events"
"$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" -- "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
"$WINE" "$DRIVER" open 1 >/dev/null 2>&1
check settings_window_opens within 30 settings_shown
IFS=, read -r wx wy _ _ <<<"$(settings_rect)"
wx=${wx:-0}; wy=${wy:-0}
# A real click on the sidebar's plain ground left of its entries gives the settings window
# the keyboard, which Wine's hotkeys need.
xdotool mousemove $((wx + 5)) $((wy + 300)); sleep 0.2; xdotool click 1
# The pixel watched: the General page's card, between the texts and the switch of its third
# row (the card's own grey, as in a person's view of the window), well below the island.
px=$((wx + 700)); py=$((wy + 338))

# The watcher's colours as "r,g,b", one a line, from its first reading on.
colours() { tr -d '\r' <"$1" | sed -n 's/^pixel=\([0-9,]*\) at=.*/\1/p'; }
# "r,g,b" at 40 % (the overlay's dimming), each channel within 2 of it.
near_dimmed() { # colour, original
    local r g b r0 g0 b0 c want
    IFS=, read -r r g b <<<"$1"; IFS=, read -r r0 g0 b0 <<<"$2"
    for c in "$r:$r0" "$g:$g0" "$b:$b0"; do
        want=$(( ${c#*:} * 40 / 100 ))
        [ $(( ${c%%:*} - want )) -le 2 ] && [ $(( want - ${c%%:*} )) -le 2 ] || return 1
    done
}
reads_dimmed() { # watch file, original
    local c
    while read -r c; do near_dimmed "$c" "$2" && return 0; done < <(colours "$1")
    return 1
}
# Every colour the pixel showed is its own or its dimmed one; the others are printed.
only_own_or_dimmed() { # watch file, original
    local c bad=""
    while read -r c; do
        [ "$c" = "$2" ] || near_dimmed "$c" "$2" || bad="$bad $c"
    done < <(colours "$1")
    [ -z "$bad" ] || { echo "over $2 the pixel read:$bad"; return 1; }
}
reads_back() { [ "$(colours "$1" | tail -n 1)" = "$2" ]; }

for round in first kept; do
    watch=$work/watch-$round.txt
    python3 "$WATCH" "$px" "$py" 120 >"$watch" 2>/dev/null &
    watcher=$!
    within 20 grep -q '^pixel=' "$watch" 2>/dev/null
    before=$(colours "$watch" | head -n 1)
    xdotool key ctrl+alt+o
    check "${round}_overlay_dims_the_settings_window" within 30 reads_dimmed "$watch" "$before"
    shot "overlay-$round"
    echo "$round: the pixel read $(colours "$watch" | tr '\n' ' ')"
    check "${round}_overlay_never_shows_black" only_own_or_dimmed "$watch" "$before"
    xdotool key Escape
    check "${round}_overlay_goes" within 30 reads_back "$watch" "$before"
    kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null; watcher=""
    # Back to the settings window for the next round: the keyboard went back to it.
done

# --- the wheel over the open island while the settings window has the keyboard ---
xdotool mousemove $((wx + 5)) $((wy + 300)); sleep 0.2; xdotool click 1
island_height() { "$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r'; }
collapsed=$(steady_height)
open_now() { [ "$(island_height)" -gt "${collapsed:-0}" ]; }
xdotool mousemove 960 12
check island_opens_under_the_pointer within 30 open_now
shot island-open
: >"$work/pages.txt"
pages_before=$(grep -c ' page [0-9]*$' "$events" 2>/dev/null)
turned() { [ "$(grep -c ' page [0-9]*$' "$events" 2>/dev/null)" -gt "$pages_before" ]; }
# One turn down; a busy machine may bring the island's pages up later than the turn.
for attempt in 1 2 3; do
    xdotool mousemove 960 100; sleep 0.2
    xdotool click 5
    within 10 turned && break
done
check wheel_over_the_island_turns_its_page turned
shot island-turned
exit 0
