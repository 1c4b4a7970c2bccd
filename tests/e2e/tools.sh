#!/usr/bin/env bash
# The everyday tools as a person uses them, under Wine on the virtual display, with a data
# folder of their own: a focus round starts and ends (shortened to 3 s), a drink raises the
# day's millilitres, two paths sent by another process land on the shelf, another
# process's copies enter the clipboard history once, the to-do entry's and the note's carets
# blink one frame a blink, a to-do typed (with xdotool: the inputs take only real keys) and
# ticked lands in todo.txt, and a note still being typed survives Quit and log-off. Each page
# is screenshotted to $RESULTS/tools/ and its text read from the screen. Prints PASS/FAIL per
# check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
export ORLU_COMMAND_MESSAGES=1 # the driver posts command codes as WM_COMMAND
PROGRAMS=$ORLU_BUILD/windows/programs
TOOLS=$PROGRAMS/tools_driver.exe
DRIVER=$PROGRAMS/island_driver.exe
WITH_ENV=$PROGRAMS/with_env.exe
shots=$RESULTS/tools
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-tools.XXXXXX)
backdrop=""
island=""
cleanup() {
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

win() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The surface is centred on the screen's top edge: screen x = island x + 690 at scale 1.
click_at() { xdotool mousemove $((690 + $1)) "$2"; sleep 0.25; xdotool click 1; sleep 0.6; }
events=$work/events.log
# A click, once the island has taken it (its "tool click" line) and the run of frames it
# started has ended: what follows starts from the state the click made, not from the one
# before it, which a busy machine can still show for a while.
click_taken() { # x, y
    local before
    before=$(grep -c ' tool click ' "$events" 2>/dev/null)
    click_at "$1" "$2"
    more_tool_clicks() { [ "$(grep -c ' tool click ' "$events" 2>/dev/null)" -gt "${before:-0}" ]; }
    within "$STUCK_AFTER" more_tool_clicks && within "$STUCK_AFTER" last_frame_event_ends_a_run "$events"
}
last_page_is() { [ "$(grep -o ' page [0-9]*$' "$events" 2>/dev/null | tail -n1)" = " page $1" ]; }
# Four pages (Focus, Water, Shelf, To-do): the strip's cells start at island x 197, 27 wide.
# A busy machine may bring the strip up after the click: it is tried again until the page
# changes.
go_page() {
    local attempt
    for attempt in 1 2 3; do
        xdotool mousemove 960 171; sleep 0.8
        xdotool mousemove $((690 + 197 + 27 * $1 + 13)) 180; sleep 0.5
        xdotool click 1
        within 5 last_page_is "$1" && break
    done
    xdotool mousemove 960 100; sleep 0.6
}
# The text Tesseract reads in a part of the screenshot NAME (island units X Y W H; the island
# is drawn at scale 1), grey, inverted to dark on light and scaled up four times; the
# coloured text made black; the picture read is kept in $RESULTS/tools/ocr-NAME.png.
read_once() { # name, text, x, y, w, h
    local picture=$shots/ocr-$1.png
    local cut
    for cut in 75 85 60; do # dim labels keep their strokes at a higher cut, thin faces at a lower one
        convert "$shots/$1.png" -crop "${5}x${6}+$((690 + $3))+$4" +repage -colorspace Gray -negate -resize 400% \
            -level 10%,90% -threshold "$cut%" "$picture" 2>/dev/null
        OMP_THREAD_LIMIT=1 tesseract "$picture" stdout -l eng --psm 6 2>/dev/null >"$work/$1.txt"
        grep -qiF -- "$2" "$work/$1.txt" && return 0
    done
    return 1
}
# Whether the screen shows the text there: the shot NAME is taken again until it does, for
# up to $STUCK_AFTER s (a busy machine draws a page's change late).
reads() { read_again "$STUCK_AFTER" read_once "$@"; }
data=$work/appdata/Orlu
file_has() { grep -qxF -- "$2" "$data/$1" 2>/dev/null; }
lines_of() { [ -f "$data/$1" ] && wc -l <"$data/$1" || echo 0; }
lines_are() { [ "$(lines_of "$1")" = "$2" ]; }

mkdir -p "$data" "$work/files"
printf 'pages_off=music,home,calendar,ask,claude,codex\n' >"$data/settings.txt"
echo report >"$work/files/report.txt"
echo plan >"$work/files/plan.txt"

frames=$work/frames.log
export ORLU_EVENTLOG="Z:$events" ORLU_FRAMELOG="Z:$frames" ORLU_EXPANDED=1 ORLU_FOCUS_SECONDS=8
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" -- "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 960 100
sleep 2

# --- Focus: a fresh round, started, runs out (8 s, time enough to read it running on a busy
# machine) into a short break ---
shot focus-ready
check focus_page_shows_a_ready_round reads focus-ready "25:00" 97 52 200 40
click_at 323 50
shot focus-running
check focus_start_runs_the_round reads focus-running "Running" 98 96 160 20
check focus_round_end_writes_focus_txt within "$STUCK_AFTER" file_has focus.txt "done=1"
shot focus-break
check focus_round_end_starts_a_short_break reads focus-break "Short break" 98 38 160 16

# --- Water: the waves move while the level rises; the Drink button adds 250 ml ---
go_page 1
within "$STUCK_AFTER" last_frame_event_ends_a_run "$events" # the page has slid in
click_at 138 137
check water_drink_writes_250_ml within "$STUCK_AFTER" file_has water.txt "ml=250"
# As the water rises its waves move, and only frames that change something are drawn.
frame_lines() { wc -l <"$frames" 2>/dev/null || echo 0; }
frames_before=$(frame_lines)
ten_more_frames() { [ $(($(frame_lines) - frames_before)) -ge 10 ]; }
check water_page_waves_run_while_the_level_rises within "$STUCK_AFTER" ten_more_frames
shot water-drink
check water_page_shows_the_litres reads water-drink "0.25" 97 52 140 40

# --- Shelf: two paths from another process, two copies of one text ---
go_page 2
"$WINE" "$TOOLS" shelf "$(win "$work/files/report.txt")" "$(win "$work/files/plan.txt")" "$(win "$work/files/missing.txt")"
check orld_paths_add_two_shelf_lines within "$STUCK_AFTER" lines_are shelf.txt 2
xdotool mousemove 960 100; sleep 0.8
shot shelf-files
check shelf_page_shows_the_files reads shelf-files "port" 98 64 344 86 # Tesseract may part "re port"
# The second copy of the same text adds nothing; it is made once the first one is in.
"$WINE" "$TOOLS" clip "copied from another app"
within "$STUCK_AFTER" lines_are clipboard.txt 1
"$WINE" "$TOOLS" clip "copied from another app"
caught_up "$events" # the second copy's clipboard update is handled
check clipboard_copy_adds_one_history_line lines_are clipboard.txt 1
check clipboard_history_holds_the_text grep -qF '"x":"copied from another app"' "$data/clipboard.txt"
check event_log_has_no_clip_text bash -c "! grep -qF 'copied from another app' '$events'"
click_at 212 50
xdotool mousemove 960 100; sleep 0.6
shot shelf-clipboard
check shelf_clipboard_tab_shows_the_copy reads shelf-clipboard "another app" 98 66 344 82

# --- To-do: typed, entered, ticked ---
go_page 3
# Wine takes the keyboard from a window it has just brought to the front once more, which
# closes the entry; a second press on Add (which does nothing to an open entry) opens it
# for good.
click_taken 146 137
click_taken 146 137
check_caret_blinks todo_entry "$events" "$frames"
xdotool type --delay 60 "buy oranges"
xdotool key Return
check todo_enter_writes_todo_txt within "$STUCK_AFTER" file_has todo.txt "[ ] buy oranges"
shot todo-typed
xdotool key Escape
sleep 0.4
click_at 340 54
check todo_tick_writes_todo_txt within "$STUCK_AFTER" file_has todo.txt "[x] buy oranges"
xdotool mousemove 960 100; sleep 0.6
shot todo-ticked
check todo_page_shows_all_done reads todo-ticked "All done" 98 96 140 18

# --- The note: typed, never finished, then Quit ---
go_page 2
click_taken 288 50
click_taken 270 108
check_caret_blinks note_box "$events" "$frames"
xdotool type --delay 60 "remember the milk"
shot note-typing
check note_page_shows_the_typing reads note-typing "ember" 112 76 316 20
# The log-off message is sent, and is handled before keys still waiting in the island's
# queue: the log-off comes once the note shows the last typed word.
reads note-typing "milk" 112 76 316 20
"$WINE" "$TOOLS" endsession
note_is() { [ "$(cat "$data/note.txt" 2>/dev/null)" = "$1" ]; }
check unfinished_note_saved_at_log_off within "$STUCK_AFTER" note_is "remember the milk"
xdotool type --delay 60 " and eggs"
reads note-typing "eggs" 112 76 316 20 # Quit, posted, would come before keys still waiting
"$WINE" "$DRIVER" command 102
ended=""
gone() { ! kill -0 "$island" 2>/dev/null; }
within "$STUCK_AFTER" gone && ended=1
[ -n "$ended" ] && island=""
check quit_ends_the_island [ -n "$ended" ]
check unfinished_note_survives_quit [ "$(cat "$data/note.txt" 2>/dev/null)" = "remember the milk and eggs" ]
cp "$events" "$shots/events.log" 2>/dev/null
exit 0
