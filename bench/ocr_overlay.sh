#!/usr/bin/env bash
# How long the screen-text overlay takes to come and go under Wine: ROUNDS times, Ctrl+Alt+O
# is typed with xdotool and the time runs until the overlay window shows and until the
# screen is dimmed; then Esc, and the time runs until the window is gone, the screen is
# bright again, the island shows again and its black body is drawn again. Then the overlay
# once more, Esc, and 0.3 s after the overlay has gone a second Ctrl+Alt+O (a person who
# pressed Esc too soon), timed until the overlay shows and the screen is dimmed again.
# window_probe watches both windows from outside (one shrunk to a pixel counts as gone),
# screen_pixel_watch.py a pixel of the backdrop and one of the island's body, and both stamp
# each change with the wall clock, which the key presses are stamped with too. Prints each
# round and the medians, in milliseconds. The first round is the overlay's first use; the
# later ones open it again.
#   bench/ocr_overlay.sh [ROUNDS]
# With ASK_FIRST=1 the Ask box takes the keyboard once before the rounds (Wine treats a
# window that has been active otherwise from then on). Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/side_by_side.bash"
ROUNDS=${1:-5}
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe}
PROBE=$BUILD_DIR/windows/programs/window_probe.exe
for program in "$ORLU" "$PROBE"; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
keep_settings # data_dir, settings; restore_settings puts them back
WORK=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    stop_wine
    stop_display
    restore_settings
    rm -rf "$WORK"
}
trap cleanup EXIT
start_display || exit 1
"$WINE" "$PROBE" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
: >"$settings"

now_ms() { date +%s%3N; }
# until_line FILE PATTERN SECONDS: waits for a line matching PATTERN in FILE.
until_line() {
    local end=$((SECONDS + $3))
    until grep -q -- "$2" "$1" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.02
    done
}
# stamp FILE VISIBLE: the time of the first change to VISIBLE after the watcher's first line.
stamp() { tr -d '\r' <"$1" | sed -n '2,$p' | sed -n "s/^visible=$2 at=//p" | head -n 1; }
watch_window() { # class, file
    "$WINE" "$PROBE" watch "$1" 30000 >"$2" 2>/dev/null &
    pids+=($!)
    until_line "$2" '^watching=1' 20
    until_line "$2" '^visible=' 20
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

"$WINE" "$PROBE" backdrop 3000000 >/dev/null 2>&1 &
pids+=($!)
"$WINE" "$ORLU" >"$WORK/orlu.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && break
    sleep 0.2
done
xdotool mousemove 960 700
if [ -n "${ASK_FIRST:-}" ]; then
    "$WINE" "$PROBE" hotkey 3 # Ctrl+Alt+Space: the Ask box takes the keyboard
    sleep 2
    "$WINE" "$PROBE" hotkey 1 # and the island closes again
    sleep 2
fi

watch_pixel() { # file [x y]: the screen at a point of the backdrop, away from the island and the hint
    python3 "$(dirname "$0")/screen_pixel_watch.py" "${2:-480}" "${3:-800}" 30 >"$1" 2>/dev/null &
    pids+=($!)
    until_line "$1" '^pixel=' 20
}
# first_after FILE PREFIX MS: the first time stamped on a PREFIX line at or after MS.
first_after() {
    tr -d '\r' <"$1" | sed -n "s/^$2.* at=//p" | awk -v from="$3" '$1 >= from { print; exit }'
}
sleep 3 # the island settled: its hotkeys registered, its first frames drawn
for name in shown dimmed gone undimmed back drawn again_shown again_dimmed; do : >"$WORK/$name"; done
for round in $(seq 1 "$ROUNDS"); do
    # Keys reach Wine through a window of its own that has the keyboard.
    "$WINE" "$PROBE" focus 60000 >"$WORK/focus.txt" 2>&1 &
    keyboard=$!
    pids+=("$keyboard")
    until_line "$WORK/focus.txt" '^focused=' 20
    watch_window OrluOcrOverlay "$WORK/overlay.txt"
    watch_window OrluNotchWindow "$WORK/island.txt"
    watch_pixel "$WORK/pixel.txt"
    watch_pixel "$WORK/body.txt" 925 20 # the island's black body, beside its face
    pressed=$(now_ms)
    xdotool key ctrl+alt+o
    until_line "$WORK/overlay.txt" '^visible=1' 20 || { say "round $round: no overlay"; continue; }
    until_line "$WORK/pixel.txt" '^pixel=80,82,86' 20
    sleep 0.5
    escaped=$(now_ms)
    xdotool key Escape
    until_line "$WORK/overlay.txt" '^visible=0' 20 || { say "round $round: the overlay stayed"; continue; }
    within_round() { [ -n "$(first_after "$1" "$2" "$escaped")" ]; }
    for _ in $(seq 1 500); do within_round "$WORK/island.txt" 'visible=1' && break; sleep 0.02; done
    for _ in $(seq 1 500); do within_round "$WORK/pixel.txt" 'pixel=200,205,215' && break; sleep 0.02; done
    for _ in $(seq 1 250); do within_round "$WORK/body.txt" 'pixel=0,0,0' && break; sleep 0.02; done
    shown=$(first_after "$WORK/overlay.txt" 'visible=1' "$pressed")
    dimmed=$(first_after "$WORK/pixel.txt" 'pixel=80,82,86' "$pressed")
    gone=$(first_after "$WORK/overlay.txt" 'visible=0' "$escaped")
    undimmed=$(first_after "$WORK/pixel.txt" 'pixel=200,205,215' "$escaped")
    back=$(first_after "$WORK/island.txt" 'visible=1' "$escaped")
    drawn=$(first_after "$WORK/body.txt" 'pixel=0,0,0' "$escaped")
    line="round $round:"
    for name in shown dimmed gone undimmed back drawn; do
        stamp=${!name}
        from=$pressed
        case $name in gone | undimmed | back | drawn) from=$escaped ;; esac
        [ -n "$stamp" ] && { echo $((stamp - from)) >>"$WORK/$name"; line="$line $name $((stamp - from))"; }
    done
    # Once more, and Ctrl+Alt+O again 0.3 s after the overlay has gone.
    xdotool key ctrl+alt+o
    for _ in $(seq 1 500); do [ -n "$(first_after "$WORK/pixel.txt" 'pixel=80,82,86' "$escaped")" ] && break; sleep 0.02; done
    sleep 0.5
    escaped=$(now_ms)
    xdotool key Escape
    for _ in $(seq 1 500); do within_round "$WORK/overlay.txt" 'visible=0' && break; sleep 0.02; done
    sleep 0.3
    again=$(now_ms)
    xdotool key ctrl+alt+o
    for _ in $(seq 1 500); do [ -n "$(first_after "$WORK/overlay.txt" 'visible=1' "$again")" ] && break; sleep 0.02; done
    for _ in $(seq 1 250); do [ -n "$(first_after "$WORK/pixel.txt" 'pixel=80,82,86' "$again")" ] && break; sleep 0.02; done
    again_shown=$(first_after "$WORK/overlay.txt" 'visible=1' "$again")
    again_dimmed=$(first_after "$WORK/pixel.txt" 'pixel=80,82,86' "$again")
    for name in again_shown again_dimmed; do
        stamp=${!name}
        [ -n "$stamp" ] && { echo $((stamp - again)) >>"$WORK/$name"; line="$line $name $((stamp - again))"; }
    done
    sleep 0.5
    escaped=$(now_ms)
    xdotool key Escape
    for _ in $(seq 1 500); do within_round "$WORK/overlay.txt" 'visible=0' && break; sleep 0.02; done
    echo "$line ms"
    for pid in "${pids[@]: -5}"; do kill "$pid" 2>/dev/null; done
    wait "$keyboard" 2>/dev/null
    # Wine may still be holding the closed overlay's window for its 2 s (see ocr_overlay_win.cpp),
    # with the island's thread waiting; the next round starts after that.
    sleep 3
done
echo "median, ms after Ctrl+Alt+O: overlay window shown $(median <"$WORK/shown"), screen dimmed $(median <"$WORK/dimmed")"
echo "median, ms after Esc: overlay window gone $(median <"$WORK/gone"), screen undimmed $(median <"$WORK/undimmed"), island shown $(median <"$WORK/back"), island drawn $(median <"$WORK/drawn")"
echo "median, ms after a second Ctrl+Alt+O 0.3 s after the overlay went: overlay window shown $(median <"$WORK/again_shown"), screen dimmed $(median <"$WORK/again_dimmed")"
