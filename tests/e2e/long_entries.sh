#!/usr/bin/env bash
# Data files that hold entries far longer than the island ever writes (a hand-edited or
# damaged file): shelf paths of 100,000 and 32,000 characters (each one long file name), a
# clipboard text of 100,000 characters, a note of 60,000 emoji (120,000 UTF-16 units) and a
# to-do item of 100,000 characters beside hand-written lines. The island starts with them,
# shows each of the Shelf's tabs and the To-do page and, after them all, still runs and
# answers; a save of the list keeps the long item whole and the lines written by hand. Screenshots and OCR crops go to
# $RESULTS/long_entries/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
PROGRAMS=$ORLU_BUILD/windows/programs
HOSTILE=$PROGRAMS/hostile.exe
WITH_ENV=$PROGRAMS/with_env.exe
shots=$RESULTS/long_entries
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-long.XXXXXX)
backdrop=""
island=""
cleanup() {
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 20000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

win() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The surface is centred on the screen's top edge: screen x = island x + 690 at scale 1.
click_at() { xdotool mousemove $((690 + $1)) "$2"; sleep 0.25; xdotool click 1; sleep 0.6; }
# The header's right arrow: the next page.
next_page() { click_at 458 57; xdotool mousemove 960 100; sleep 0.6; }
# Whether Tesseract reads TEXT in the part X Y W H (island units) of the screenshot NAME.
reads() { # name, text, x, y, w, h
    local picture=$shots/ocr-$1.png
    local cut
    for cut in 75 85 60; do # dim labels keep their strokes at a higher cut, thin faces at a lower one
        convert "$shots/$1.png" -crop "${5}x${6}+$((690 + $3))+$4" +repage -colorspace Gray -negate -resize 400% \
            -level 10%,90% -threshold "$cut%" "$picture" 2>/dev/null
        tesseract "$picture" stdout -l eng --psm 6 2>/dev/null >"$work/$1.txt"
        grep -qiF -- "$2" "$work/$1.txt" && return 0
    done
    return 1
}
# The island's process is there and its window answers sent messages for a second.
answers() {
    kill -0 "$island" 2>/dev/null || return 1
    "$WINE" "$HOSTILE" latency 1 >"$work/latency.txt" 2>&1
    grep -q '^found=1' "$work/latency.txt" && grep -q '^failed=0' "$work/latency.txt" &&
        ! grep -q '^samples=0' "$work/latency.txt"
}
# Waits for a frame that shows the page or tab with TEXT in the part X Y W H.
shows() { # name, text, x, y, w, h
    shot_reads_or_crashed() {
        shot "$1"
        reads "$@" && return 0
        kill -0 "$island" 2>/dev/null || return 2 # a crashed island shows nothing more
        return 1
    }
    local rc
    until_read() { shot_reads_or_crashed "$@"; rc=$?; [ "$rc" != 1 ]; }
    within "$STUCK_AFTER" until_read "$@" && [ "$rc" = 0 ]
}

data=$work/appdata/Orlu
mkdir -p "$data" "$work/files"
echo report >"$work/files/report.txt"
printf 'pages_off=music,home,calendar,ask,claude,codex,focus,water\n' >"$data/settings.txt"
python3 - "$data" "$(win "$work/files/report.txt")" <<'EOF'
import json, os, sys
data, report = sys.argv[1], sys.argv[2]
def lines(name, records):
    with open(os.path.join(data, name), "w", encoding="utf-8") as f:
        for record in records:
            f.write(json.dumps(record, ensure_ascii=False, separators=(",", ":")) + "\n")
lines("shelf.txt", [{"p": "C:\\" + "d" * 100000, "t": 1},
                    {"p": "C:\\" + "e" * 32000, "t": 2},
                    {"p": report, "t": 3}])
lines("clipboard.txt", [{"x": "clip start " + "c" * 100000, "t": 4}])
with open(os.path.join(data, "note.txt"), "w", encoding="utf-8") as f:
    f.write("note start\n" + "\U0001F600" * 60000) # the emoji below the line that is read
with open(os.path.join(data, "todo.txt"), "w", encoding="utf-8") as f:
    f.write("[ ] todo start " + "t" * 100000 + "\n[X] buy bread\n# written by hand\n")
EOF

"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
ORLU_EXPANDED=1 "$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" -- "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
check island_starts_with_long_entries wait_island_shown
xdotool mousemove 960 100
sleep 1

check shelf_files_tab_shows_with_long_paths shows shelf-files "port.txt" 98 64 344 86 # Tesseract may part "re port"
click_at 212 50
xdotool mousemove 960 100
check shelf_clipboard_tab_shows_the_long_clip shows shelf-clipboard "start ccc" 98 66 344 82 # Tesseract may read "clip" as "CHP"
click_at 288 50
xdotool mousemove 960 100
check shelf_note_tab_shows_the_long_note shows shelf-note "note start" 112 76 316 20
next_page
check todo_page_shows_the_long_item shows todo "todo start" 98 40 344 110
check todo_page_counts_the_capital_x_item_done reads todo "1/2" 97 52 100 40

# Ticking the first row (the long item, open) rewrites todo.txt.
click_at 340 54
ticked() { grep -qF '[x] todo start' "$data/todo.txt" 2>/dev/null; }
within "$STUCK_AFTER" ticked
long_item="[x] todo start $(head -c 100000 /dev/zero | tr '\0' t)"
check todo_save_writes_the_long_item_whole grep -qxF -- "$long_item" "$data/todo.txt"
check todo_save_keeps_the_capital_x_item grep -qxF '[x] buy bread' "$data/todo.txt"
check todo_save_keeps_the_hand_written_line grep -qxF '# written by hand' "$data/todo.txt"
check island_still_running_after_every_page answers
exit 0
