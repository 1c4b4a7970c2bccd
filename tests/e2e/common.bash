# Shared by the end-to-end scripts (sourced, not run; scripts/test runs only *.sh here).
ORLU=$ORLU_BUILD/windows/orlu.exe
PROBE=$ORLU_BUILD/windows/programs/window_probe.exe

check() { # name, condition...
    local name=$1; shift
    if "$@"; then echo "PASS $name"; else echo "FAIL $name"; fi
}

# Waits up to 20 s for the island's window to show; fails if it never does.
wait_island_shown() {
    local _
    for _ in $(seq 1 100); do
        "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && return 0
        sleep 0.2
    done
    return 1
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
    local i
    for i in $(seq 1 50); do
        [ -s "$folder/port" ] && break
        sleep 0.1
    done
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
