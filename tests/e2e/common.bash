# Shared by the end-to-end scripts (sourced, not run; scripts/test runs only *.sh here).
ORLU=$ORLU_BUILD/windows/orlu.exe
PROBE=$ORLU_BUILD/windows/programs/window_probe.exe

# How long a script waits for a state before it takes the program for stuck. A loaded
# two-core machine can take tens of seconds for a step that takes one when it is quiet, and
# a wait that gives up early leaves every later check a step behind: the waits for what a
# check looks for are bounded by this, and only a stuck program reaches it.
STUCK_AFTER=${ORLU_STUCK_AFTER:-120}

check() { # name, condition...
    local name=$1; shift
    if "$@"; then echo "PASS $name"; else echo "FAIL $name"; fi
}

# within SECONDS COMMAND...: runs COMMAND until it succeeds, every 0.3 s for up to SECONDS.
# A check looks for a state through it instead of sleeping a fixed time first: a loaded
# two-core machine can take many seconds to draw a frame or write a file.
within() {
    local seconds=$1; shift
    local until=$((SECONDS + seconds))
    while :; do
        "$@" && return 0
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.3
    done
}

# The island window's height once it holds still (the same twice 0.3 s apart), printed;
# start-up and every change move it over several frames, later on a busy machine. Prints
# the last height read and fails when it is still moving after $STUCK_AFTER s.
steady_height() {
    local until=$((SECONDS + STUCK_AFTER)) last="" now
    while :; do
        now=$("$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r')
        [ -n "$now" ] && [ "$now" = "$last" ] && { echo "$now"; return 0; }
        [ "$SECONDS" -lt "$until" ] || { echo "$now"; return 1; }
        last=$now
        sleep 0.3
    done
}

# Waits for the island's window to show and its thread to take messages steadily: five
# probes in a row, 0.3 s apart, answered at once. A hook child's event, a probe's hotkey or
# a click waits until then, and a child gives up when the island does not answer within
# 0.8 s: right after its first frame the island draws more for the first time (its first
# open is made ready at rest), which under Wine's software rasteriser can hold its thread
# for seconds. Fails if the island is not up after $STUCK_AFTER s.
island_up() { [ "$("$WINE" "$PROBE" info 2>/dev/null | tr -d '\r' | grep -cxE 'visible=1|answering=1')" = 2 ]; }
ISLAND_ANSWERS=0
island_steady() {
    if island_up; then ISLAND_ANSWERS=$((ISLAND_ANSWERS + 1)); else ISLAND_ANSWERS=0; fi
    [ "$ISLAND_ANSWERS" -ge 5 ]
}
wait_island_shown() { ISLAND_ANSWERS=0; within "$STUCK_AFTER" island_steady; }

# caught_up EVENTS: waits until the island has handled every message posted to it before
# the call: a preview request posted now has been handled, and the island takes posted
# messages in the order they came. Its id is past 32 bits, which the island turns away and
# logs in its event log EVENTS whoever sent it, so that an island that takes previews
# (ORLU_COMMAND_MESSAGES) shows nothing for it either. A check that something did not happen
# looks once the island has caught up, instead of after a fixed wait.
caught_up() {
    local events=$1 before
    turned_away() { grep -c 'preview message from outside ignored$' "$events" 2>/dev/null; }
    before=$(turned_away)
    "$WINE" "$PROBE" post $((0x8000 + 30)) 4294967296 0 >/dev/null 2>&1 # WM_APP + 30, the preview request
    more_turned_away() { [ "$(turned_away)" -gt "${before:-0}" ]; }
    within "$STUCK_AFTER" more_turned_away
}

# ---- Reading the island's text -------------------------------------------------------------
# island_text NAME [LANG] [X Y W H]
# Prints the text Tesseract reads on the island: a screenshot of the island window's
# rectangle (or of the part X Y W H of it, in window pixels), grey, inverted to dark text
# on light, scaled up four times and cut to black and white. LANG is Tesseract's (eng, fas,
# eng+fas; default eng). The picture read is kept as $RESULTS/ocr/NAME.png.
island_text() {
    local name=$1 lang=${2:-eng}
    local rect
    rect=$("$WINE" "$PROBE" info 2>/dev/null | grep '^rect=' | cut -d= -f2 | tr -d '\r')
    [ -n "$rect" ] || return 1
    local left top right bottom
    IFS=, read -r left top right bottom <<<"$rect"
    local x=$left y=$top w=$((right - left)) h=$((bottom - top))
    if [ $# -ge 6 ]; then x=$((left + $3)); y=$((top + $4)); w=$5; h=$6; fi
    mkdir -p "$RESULTS/ocr"
    local picture=$RESULTS/ocr/$name.png
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$picture.raw.png" 2>/dev/null || return 1
    convert "$picture.raw.png" -colorspace Gray -negate -resize 400% -threshold 75% "$picture" 2>/dev/null
    rm -f "$picture.raw.png"
    tesseract "$picture" stdout -l "$lang" --psm 6 2>/dev/null
}

# ---- A HUD's short life ----------------------------------------------------------------------
# A HUD shows for 1.7 s, and on a busy machine a probe or a text reading can take longer than
# that: while a HUD is asked for, the island's band of the screen (x 560..1360, y 0..120) is
# shot as fast as the X server gives it (band_shots.py), and the checks read the picture in
# which the HUD showed most. The pictures go to $shots (the script's screenshot folder); the
# band's middle is the screen's (x 400 in it), and BAND_HEIGHT may be set to see more of it.
BAND_X=560
BAND_HEIGHT=120
band_shot() { # picture file: one band picture, taken as burst takes them
    local folder; folder=$(mktemp -d /tmp/orlu-band.XXXXXX)
    python3 "$(dirname "${BASH_SOURCE[0]}")/band_shots.py" "$folder" $BAND_X 0 800 $BAND_HEIGHT 0 >/dev/null &&
        mv "$folder/0.png" "$1"
    rm -rf "$folder"
}
# The island's dark extent in row 20 of a band picture: "left right", band x.
extent() {
    convert "$1" -crop 800x1+0+20 +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[ ,:()]+' 'NR > 1 && $3 < 40 && $4 < 40 && $5 < 40 { if (l == "") l = $1; r = $1 } END { if (l != "") print l, r }'
}
width_of() { local l r; read -r l r <<<"$(extent "$1")"; [ -n "$l" ] && echo $((r - l + 1)); }
# burst NAME SECONDS COMMAND...: band shots while COMMAND runs, until the island has grown and
# come back to its first shape, or for SECONDS at most (band_shots.py). Of the widest
# pictures (within 6 px) the one with the most lit pixels shows the HUD grown and faded in:
# it becomes $shots/NAME.png, and its extent is set in $left and $right.
burst() {
    local name=$1 seconds=$2; shift 2
    local folder=$shots/burst-$name
    rm -rf "$folder"; mkdir -p "$folder"
    python3 "$(dirname "${BASH_SOURCE[0]}")/band_shots.py" "$folder" $BAND_X 0 800 $BAND_HEIGHT "$seconds" \
        >"$folder.frames.txt" &
    local shooter=$!
    within "$STUCK_AFTER" test -e "$folder/0.png"
    "$@"
    wait "$shooter"
    left="" right=""
    local best f
    best=$(awk '$3 != "-" { w = $4 - $3 + 1; if (w > widest) widest = w; line[NR] = $0; width[NR] = w; lit[NR] = $5 }
                END { most = -1; for (i in line) if (width[i] >= widest - 6 && lit[i] > most) { most = lit[i]; pick = line[i] }
                      print pick }' "$folder.frames.txt")
    [ -n "$best" ] || { echo "$name: no picture of the island"; return 0; }
    read -r f _ left right _ <<<"$best"
    cp "$folder/$f.png" "$shots/$name.png"
    echo "$name: $(wc -l <"$folder.frames.txt") band pictures, the best: $best"
}
# settled NAME [N]: of the last burst NAME, the pictures in which the island's body reached
# within 3 px of its furthest down (a banner grown in), the longest-held first, N at most
# (3): their numbers. The first of them becomes $shots/NAME.png. One picture can read
# wrong where its neighbour reads right (the text a pixel lower, a letter lost), so a
# check may read all of them.
settled() {
    local frames=$shots/burst-$1.frames.txt
    local picked
    picked=$(awk '{ id[NR] = $1; ms[NR] = $2; depth[NR] = $6; if ($6 > most) most = $6 }
                  END { for (i = 1; i <= NR; i++) if (depth[i] >= most - 3)
                            print (i < NR ? ms[i + 1] - ms[i] : 0), id[i] }' "$frames" |
             sort -rn | head -n "${2:-3}" | cut -d' ' -f2)
    [ -n "$picked" ] && cp "$shots/burst-$1/$(head -n1 <<<"$picked").png" "$shots/$1.png"
    echo "$picked"
}
# read_again SECONDS READ NAME ARGS...: whether READ NAME ARGS holds on the shot NAME as it
# is, or else on a new shot of it (the script's `shot NAME`, or $SHOOT's) within SECONDS:
# one picture's read can lose a letter the next one keeps, and a busy machine draws late.
read_again() {
    local seconds=$1 read=$2; shift 2
    "$read" "$@" || within "$seconds" shoot_then_read "$read" "$@"
}
shoot_then_read() { local read=$1; shift; "${SHOOT:-shot}" "$1"; "$read" "$@"; }
# burst_reads NAME PATTERN FROM TO H: reads the pictures of the last burst NAME in which
# the island was at its widest (the most lit first, 6 at most) until one's text holds the
# extended PATTERN (case aside); the text read last is in $text. FROM and TO are the
# reading's ends in each picture, "L" or "R" (the island's left or right end there) with a
# signed offset: "L+0", "R-58". One picture can read wrong where the next reads right.
burst_reads() { # name, pattern, from, to, h
    local name=$1 pattern=$2 from=$3 to=$4 h=$5 f l r
    end_at() { local base=$l; [ "${1:0:1}" = R ] && base=$r; echo $((base + ${1:1})); }
    text=""
    while read -r f l r; do
        cp "$shots/burst-$name/$f.png" "$shots/$name-read.png"
        text=$(band_text "$name-read" "$(end_at "$from")" "$(end_at "$to")" "$h")
        grep -Eqi -- "$pattern" <<<"$text" && return 0
    done < <(awk '$3 != "-" { w = $4 - $3 + 1; if (w > widest) widest = w; line[NR] = $1 " " $3 " " $4; width[NR] = w; lit[NR] = $5 }
                  END { for (i in line) if (width[i] >= widest - 6) print lit[i], line[i] }' "$shots/burst-$name.frames.txt" |
             sort -rn | head -n 6 | cut -d' ' -f2-)
    return 1
}
# The text Tesseract reads in the band shot NAME between band x X0 and X1, rows 0..H.
band_text() { # name, x0, x1, h
    convert "$shots/$1.png" -crop "$(($3 - $2))x$4+$2+0" +repage -colorspace Gray -negate -resize 400% -threshold 75% \
        "$shots/$1-ocr.png" 2>/dev/null
    OMP_THREAD_LIMIT=1 tesseract "$shots/$1-ocr.png" stdout -l eng --psm 6 2>/dev/null
}

# ---- A stand-in for the web services ---------------------------------------------------------
# start_web_server FIXTURES: serves FIXTURES (see web_server.py) on a free port of
# 127.0.0.1 and exports ORLU_WEB_BASE for the programs started afterwards. Sets WEB_PID,
# WEB_PORT and WEB_LOG (one request line per request). stop_web_server ends it.
WEB_PID=""
start_web_server() {
    local fixtures=$1
    local folder
    folder=$(mktemp -d /tmp/orlu-web.XXXXXX)
    WEB_LOG=$folder/requests.log
    : >"$WEB_LOG"
    python3 "$(dirname "${BASH_SOURCE[0]}")/web_server.py" "$fixtures" "$WEB_LOG" "$folder/port" &
    WEB_PID=$!
    port_written_or_gone() { [ -s "$folder/port" ] || ! kill -0 "$WEB_PID" 2>/dev/null; }
    within "$STUCK_AFTER" port_written_or_gone
    WEB_PORT=$(cat "$folder/port" 2>/dev/null)
    [ -n "$WEB_PORT" ] || { stop_web_server; return 1; }
    export ORLU_WEB_BASE=http://127.0.0.1:$WEB_PORT
}
stop_web_server() {
    [ -n "$WEB_PID" ] || return 0
    kill "$WEB_PID" 2>/dev/null
    wait "$WEB_PID" 2>/dev/null
    WEB_PID=""
    unset ORLU_WEB_BASE
}
# web_requested TEXT: whether some request line holds TEXT.
web_requested() { grep -qF -- "$1" "$WEB_LOG"; }

# ---- A caret's blink -------------------------------------------------------------------------
# check_caret_blinks NAME EVENTS FRAMES: a text box has the keyboard and nothing else moves.
# Its caret blinks on the frame timer: each blink is one frame of the frame log FRAMES, and
# the event log EVENTS shows no run of frames started after it (which would record one more
# frame, to find nothing changed). The count starts once the run of frames that opened the
# box has stopped. Checks NAME_settles, NAME_caret_blinks and NAME_caret_blink_is_one_frame.
last_frame_event_ends_a_run() {
    grep -E 'start_frames|frames stop|tick at rest' "$1" 2>/dev/null | tail -n 1 | grep -qE 'frames stop|tick at rest'
}
lines_since() { [ $(($(wc -l <"$1") - $2)) -ge "$3" ]; } # file, lines before, lines wanted
check_caret_blinks() {
    local name=$1 events=$2 frames=$3 events_before frames_before
    check "${name}_settles" within "$STUCK_AFTER" last_frame_event_ends_a_run "$events"
    events_before=$(wc -l <"$events")
    frames_before=$(wc -l <"$frames" 2>/dev/null || echo 0)
    check "${name}_caret_blinks" within "$STUCK_AFTER" lines_since "$frames" "$frames_before" 3
    check "${name}_caret_blink_is_one_frame" bash -c "! tail -n +$((events_before + 1)) '$events' | grep -q start_frames"
}
