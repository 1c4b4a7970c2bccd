#!/usr/bin/env bash
# Reading text on the screen, under Wine on the virtual display: Ctrl+Alt+O dims the whole
# screen and hides the island, a pointer drag draws the frame and its size label, Esc
# cancels and the island comes back and takes clicks, Ctrl+Alt+O opens the overlay again
# and Esc closes it again, a finished drag ends in the "no engine" notice (Wine
# has no recognition language) and leaves no file behind, and with the "ocr" setting off
# the hotkey does nothing. Screenshots go to $RESULTS/ocr-capture/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
export ORLU_COMMAND_MESSAGES=1 # the driver posts command codes as WM_COMMAND
PROGRAMS=$ORLU_BUILD/windows/programs
DRIVER=$PROGRAMS/island_driver.exe
WITH_ENV=$PROGRAMS/with_env.exe
shots=$RESULTS/ocr-capture
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-ocr.XXXXXX)
backdrop=""
keyboard=""
island=""
cleanup() {
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$keyboard" ] && kill "$keyboard" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

win() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The island on the screen: shown and larger than the one pixel it shrinks to while the
# overlay shows.
visible() {
    local info rect l t r b
    info=$("$WINE" "$PROBE" info 2>/dev/null | tr -d '\r')
    grep -q '^visible=1' <<<"$info" || return 1
    rect=$(sed -n 's/^rect=//p' <<<"$info")
    IFS=, read -r l t r b <<<"$rect"
    [ -n "$b" ] && [ $((r - l)) -gt 1 ] && [ $((b - t)) -gt 1 ]
}
hidden() { ! visible; }
wait_for() { within "$STUCK_AFTER" "$@"; }
# The colour of one pixel of a screenshot as "r g b".
pixel() { # name, x, y
    convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info: 2>/dev/null
}
# Every colour byte of the pixel in NAME is the one in BEFORE × 40 / 100 (±2).
dimmed_at() { # name, before, x, y
    local r g b r0 g0 b0
    read -r r g b <<<"$(pixel "$1" "$3" "$4")"
    read -r r0 g0 b0 <<<"$(pixel "$2" "$3" "$4")"
    [ -n "$r" ] && [ -n "$r0" ] || return 1
    local c want
    for c in "$r:$r0" "$g:$g0" "$b:$b0"; do
        want=$(( ${c#*:} * 40 / 100 ))
        [ $(( ${c%%:*} - want )) -le 2 ] && [ $(( want - ${c%%:*} )) -le 2 ] || return 1
    done
}
# The whole screen dimmed: its four corners, its centre and points between them (the
# island, hidden before the capture, is left out).
dimmed_everywhere() { # name, before
    local at
    for at in "2 2" "1917 2" "2 1077" "1917 1077" "960 540" "300 20" "1600 20" "480 800" "1500 300"; do
        dimmed_at "$1" "$2" $at || { echo "not dimmed at $at: $(pixel "$1" $at) over $(pixel "$2" $at)"; return 1; }
    done
}
same_at() { [ "$(pixel "$1" "$3" "$4")" = "$(pixel "$2" "$3" "$4")" ]; }
# The island's place in the shot NAME shows the dimmed backdrop, as everywhere else does.
island_place_dimmed() { [ "$(pixel "$1" 960 15)" = "$(pixel "$1" 480 800)" ]; }
# The text Tesseract reads in a part of a screenshot (X Y W H), light text made dark on
# light and scaled up four times; the picture read is kept as ocr-NAME.png.
reads() { # name, text, x, y, w, h
    local picture=$shots/ocr-$1.png
    convert "$shots/$1.png" -crop "${5}x${6}+$3+$4" +repage -colorspace Gray -negate -resize 400% -threshold 60% "$picture" 2>/dev/null
    tesseract "$picture" stdout -l eng --psm 6 2>/dev/null >"$work/$1.txt"
    echo "read $1: $(tr '\n' ' ' <"$work/$1.txt")"
    grep -qiF -- "$2" "$work/$1.txt"
}
events=$work/events.log
logged() { grep -q -- "$1" "$events"; }

started=$SECONDS
mkdir -p "$work/appdata/Orlu"
export ORLU_EVENTLOG="Z:$events"
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" -- "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
# Keys typed with xdotool reach Wine through a window of its own that has the keyboard;
# Wine hands them to the foreground window (the overlay, once it shows) and its hotkeys.
"$WINE" "$PROBE" focus 300000 >"$work/focus.txt" 2>&1 &
keyboard=$!
wait_for grep -q '^focused=' "$work/focus.txt"
xdotool mousemove 960 600
collapsed=$(steady_height) # the island at rest in the picture that the dimmed ones are compared with
sleep 0.5
shot before

# Whether the screen reads TEXT there, on the shot NAME or new shots of it for up to $STUCK_AFTER s.
shot_reads() { read_again "$STUCK_AFTER" reads "$@"; }

# --- Ctrl+Alt+O: the dimmed overlay over the whole screen, the island hidden ---
xdotool key ctrl+alt+o
wait_for hidden
# Screenshots until the overlay is drawn over the whole screen (later on a busy machine).
overlay_drawn() { shot overlay; dimmed_everywhere overlay before >/dev/null; }
wait_for overlay_drawn
check overlay_dims_the_whole_screen dimmed_everywhere overlay before
check overlay_hides_the_island hidden
check island_not_in_the_overlay island_place_dimmed overlay
check overlay_shows_the_hint shot_reads overlay "Drag over the text" 720 45 480 50

# --- a drag draws the frame and the size label, the selection undimmed ---
xdotool mousemove 400 300; sleep 0.3
xdotool mousedown 1; sleep 0.2
xdotool mousemove 500 350; sleep 0.2
xdotool mousemove 600 400; sleep 0.6
frame_drawn() { shot dragging; [ "$(pixel dragging 399 350)" = "255 190 90" ] && [ "$(pixel dragging 401 272)" = "20 20 24" ]; }
wait_for frame_drawn
check selection_shows_undimmed same_at dragging before 500 350
check outside_stays_dimmed dimmed_at dragging before 700 350
check frame_is_drawn [ "$(pixel dragging 399 350)" = "255 190 90" ]
check size_label_box_is_drawn [ "$(pixel dragging 401 272)" = "20 20 24" ]
check size_label_reads_the_size shot_reads dragging "200" 398 268 100 28
check island_stays_out_of_the_overlay island_place_dimmed dragging
xdotool key Escape
wait_for visible
xdotool mouseup 1
check esc_brings_the_island_back visible
island_drawn_again() { shot back; same_at back before 925 20; }
check esc_draws_the_island_again within "$STUCK_AFTER" island_drawn_again
overlay_gone() { shot cancelled; same_at cancelled before 960 540; }
check esc_ends_the_overlay wait_for overlay_gone
check esc_recognises_nothing bash -c "! grep -q 'ocr no-engine' '$events'"

# --- after Esc the island takes clicks again: the overlay, kept for the next capture, takes
# none. The island opens under the pointer and a click on its page strip's third cell (island
# x 183.5..210.5) turns the page; a busy machine may bring the strip up later than the click,
# which is tried again until the page changes. ---
height() { "$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r'; }
open_now() { [ "$(height)" -gt "$collapsed" ]; }
at_rest() { [ "$(height)" = "$collapsed" ]; }
xdotool mousemove 700 500; sleep 0.2; xdotool mousemove 960 12
within "$STUCK_AFTER" open_now
for attempt in 1 2 3; do
    xdotool mousemove 960 171; sleep 0.8
    xdotool mousemove 887 172; sleep 0.4
    xdotool click 1
    within 5 logged ' page 2$' && break
done
check island_takes_a_click_after_esc logged ' page 2$'
xdotool mousemove 960 600
within "$STUCK_AFTER" at_rest

# --- a second Ctrl+Alt+O opens the overlay again, and Esc closes it again ---
shot before-again
xdotool key ctrl+alt+o
overlay_drawn_again() { shot overlay-again; dimmed_everywhere overlay-again before-again >/dev/null; }
check second_ctrl_alt_o_dims_the_screen_again wait_for overlay_drawn_again
check second_overlay_hides_the_island hidden
xdotool key Escape
check second_esc_brings_the_island_back wait_for visible
again_gone() { shot cancelled-again; same_at cancelled-again before-again 960 540; }
check second_esc_ends_the_overlay wait_for again_gone

# --- a finished drag: no recognition language under Wine ---
touch "$work/marker"
xdotool key ctrl+alt+o
wait_for hidden
wait_for overlay_drawn
xdotool mousemove 300 500; sleep 0.3
xdotool mousedown 1; sleep 0.2
xdotool mousemove 450 560; sleep 0.3
xdotool mouseup 1
# The overlay goes (Wine's 2 s, above), the worker answers and the notice slides in.
notice_read() { shot notice; reads notice "No OCR language" 690 0 540 110; }
within "$STUCK_AFTER" notice_read >"$work/notice-reads.txt"
tail -n 1 "$work/notice-reads.txt"
check recognition_reports_no_engine within "$STUCK_AFTER" logged 'ocr no-engine'
check notice_says_no_ocr_language grep -qiF "No OCR language" "$work/notice.txt"
check island_back_after_the_drag wait_for visible
# The screen's pixels stay in memory: no file appears in the data folder or the prefix's
# user folders (temporary files among them), and the log names only the outcome.
new_files=$(find "$work/appdata" "${WINEPREFIX:-$HOME/.wine}/drive_c/users" -type f -newer "$work/marker" 2>/dev/null)
echo "new files: ${new_files:-none}"
check capture_writes_no_file [ -z "$new_files" ]
check log_holds_only_the_outcome [ "$(grep -c 'ocr' "$events")" -le 4 ]

# --- the "ocr" setting off: the hotkey does nothing ---
"$WINE" "$DRIVER" command 145 >/dev/null
ocr_off() { grep -q '^ocr=0' "$work/appdata/Orlu/settings.txt" 2>/dev/null; }
within "$STUCK_AFTER" ocr_off
captures=$(grep -c 'ocr capture' "$events")
shot setting-off-before
"$WINE" "$PROBE" hotkey 4
caught_up "$events" # the hotkey is handled: a capture would have begun by now
shot setting-off
check hotkey_does_nothing_with_ocr_off same_at setting-off setting-off-before 480 800
check island_stays_with_ocr_off visible
check no_capture_with_ocr_off [ "$(grep -c 'ocr capture' "$events")" -eq "$captures" ]
check settings_saved_ocr_off grep -q '^ocr=0' "$work/appdata/Orlu/settings.txt"
cp "$events" "$shots/events.log" 2>/dev/null
echo "ocr e2e: $((SECONDS - started)) s"
exit 0
