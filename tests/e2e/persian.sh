#!/usr/bin/env bash
# The Persian interface as a Persian-speaking user reads it, under Wine on the virtual
# display, with lang=fa and a 24-hour clock: the open island's date line shows the time in
# its order (hours, then minutes, read with Tesseract's Persian model); the settings
# window's Persian sidebar shows the Latin names Claude Code and Codex; the Persian tray menu
# draws its words and shortcut keys, not missing-glyph boxes; the settings header in the
# dark and the light theme (screenshots of both in $RESULTS/persian/). One island start.
# Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/settings_driver.exe
ISLAND_DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
shots=$RESULTS/persian
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-persian.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    [ -n "$island" ] && kill "$island" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

win() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${p//\//\\}"; }
mkdir -p "$work/appdata/Orlu" "$work/profile"
printf 'lang=fa\nclock=24\n' >"$work/appdata/Orlu/settings.txt"
# One OCR thread: Tesseract's own threads crawl on a busy machine.
# $4, if given, is the only characters the recogniser may read.
ocr() {
    OMP_THREAD_LIMIT=1 timeout 30 tesseract "$1" - -l "$2" --psm "${3:-6}" ${4:+-c "tessedit_char_whitelist=$4"} \
        2>/dev/null | tr '\n' ' '
}
digits="۰۱۲۳۴۵۶۷۸۹:"
ascii_digits() { sed 'y/۰۱۲۳۴۵۶۷۸۹/0123456789/'; }

ORLU_EXPANDED=1 "$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" "USERPROFILE=$(win "$work/profile")" -- \
    "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown

# The date line's time, read from the screen: hours then minutes, "۱۵:۴۰" at 15:40, never
# "۴۰:۱۵". The check passes only on a read of the clock's own time in its order: a read with
# no time, or with the minutes first, fails. Tesseract reads the bold Persian digits at one
# cut or scale and misreads them at another ("۲۰" as "۳۵" or "۷۵"), so each picture is read
# at several, with only digits and the colon to choose from, and any read that is the clock's
# time counts: misreading a digit cannot put the minutes before the hours. Offered letters,
# it reads a "۹" or a "۴" after a zero as another digit, and the hour "۰۰" as "۶۶". It also
# takes the Persian zero, a small ring, for a five now and then, and an hour may stand with
# or without its leading zero: both sides are compared with every 0 as 5 and no leading
# zero (an hour of two digits cannot begin with a five, so "55" is "00" read as fives). So
# that the two orders differ, a minute whose time reads alike both ways (15:15, 15:10,
# 00:05) is waited out; the minute may turn between the clock read here and the
# screenshot, so the time of either side counts.
as_read() { tr 0 5 <<<"$1" | sed -E 's/^5([0-9]:)/\1/'; }
distinct_minute() {
    local now _
    for _ in $(seq 1 70); do
        now=$(date +%H:%M)
        [ "$(as_read "$now")" != "$(as_read "${now#*:}:${now%:*}")" ] && return 0
        sleep 1
    done
}
# The times read in the date line of the island's picture $1, one a line, at each cut.
times_read() {
    local cut scale
    for cut in 50 60 75; do
        for scale in 300 400 600; do
            convert "$1" -colorspace Gray -negate -resize "$scale%" -threshold "$cut%" png:- 2>/dev/null |
                ocr - fas 6 "$digits" | ascii_digits | tr -d ' ' | grep -oE '[0-9]{1,2}:[0-9]{2}'
        done
    done
    convert "$1" -colorspace Gray -negate -resize 400% png:- 2>/dev/null | ocr - fas 6 "$digits" | ascii_digits | tr -d ' ' |
        grep -oE '[0-9]{1,2}:[0-9]{2}'
}
# The island is opened on its own (ORLU_EXPANDED): its picture is taken once it has grown
# and holds still, however long a busy machine takes.
opened() { [ "$(steady_height)" -gt 60 ]; }
time_in_order() {
    local attempt before after read reads rect left top
    within "$STUCK_AFTER" opened || return 1
    for attempt in 1 2 3; do
        distinct_minute
        before=$(as_read "$(date +%H:%M)")
        rect=$("$WINE" "$PROBE" info 2>/dev/null | grep '^rect=' | cut -d= -f2 | tr -d '\r')
        IFS=, read -r left top _ _ <<<"$rect"
        import -window root -crop "540x44+${left:-0}+${top:-0}" +repage "$shots/date-line-$attempt.png" 2>/dev/null
        after=$(as_read "$(date +%H:%M)")
        reads=$(times_read "$shots/date-line-$attempt.png" | sort -u | tr '\n' ' ')
        echo "read: ${reads:-no time} (clock $before / $after, zeros as fives)" >>"$shots/time.txt"
        for read in $reads; do
            read=$(as_read "$read")
            { [ "$read" = "$before" ] || [ "$read" = "$after" ]; } && return 0
        done
    done
    return 1
}
: >"$shots/time.txt"
check persian_time_reads_hours_then_minutes time_in_order

# The tray menu: Persian words and Latin shortcut keys, both drawn.
"$WINE" "$ISLAND_DRIVER" tray >"$work/tray.txt"
menu=$(grep '^menu=' "$work/tray.txt" | cut -d= -f2 | tr -d '\r')
# Shown is not yet painted on a busy machine: the menu's rectangle is shot again until it
# has ink and both its scripts read (a menu half painted reads only in part), for up to $STUCK_AFTER s.
inked() { [ "$(convert "$1" -colorspace Gray -threshold 50% -negate -format '%[fx:mean>0.01]' info: 2>/dev/null)" = 1 ]; }
tray_latin="" tray_persian=""
tray_reads() {
    import -window root "$work/screen.png" 2>/dev/null
    convert "$work/screen.png" -crop "$((mright - mleft))x$((mbottom - mtop - 8))+$mleft+$((mtop + 4))" +repage \
        "$shots/tray-menu.png"
    inked "$shots/tray-menu.png" || return 1
    convert "$shots/tray-menu.png" -colorspace Gray -resize 400% "$work/tray-ocr.png"
    tray_latin=$(ocr "$work/tray-ocr.png" eng)
    tray_persian=$(ocr "$work/tray-ocr.png" fas)
    grep -qiF "Alt+T" <<<"${tray_latin// /}" && grep -qF "جزیره" <<<"$tray_persian"
}
if [ -n "$menu" ] && [ "$menu" != none ]; then
    IFS=, read -r mleft mtop mright mbottom <<<"$menu"
    within "$STUCK_AFTER" tray_reads
fi
xdotool key Escape; sleep 0.3
echo "eng: $tray_latin" >"$shots/tray-menu.txt"; echo "fas: $tray_persian" >>"$shots/tray-menu.txt"
check tray_menu_draws_its_shortcut_keys grep -qiF "Alt+T" <<<"${tray_latin// /}" # Tesseract spaces "+ T"
check tray_menu_draws_its_persian_words grep -qF "جزیره" <<<"$tray_persian"

# The settings window in Persian: the sidebar (on the right) names Claude Code and Codex.
"$WINE" "$DRIVER" open 1 >/dev/null 2>&1
settings_visible() { "$WINE" "$DRIVER" info 2>/dev/null | grep -q '^visible=1'; }
within "$STUCK_AFTER" settings_visible
origin() { IFS=, read -r wx wy _ _ <<<"$("$WINE" "$DRIVER" info 2>/dev/null | tr -d '\r' | grep '^rect=' | cut -d= -f2)"; }
shot_window() {
    origin
    import -window root "$work/screen.png" 2>/dev/null
    convert "$work/screen.png" -crop 840x660+"${wx:-0}"+"${wy:-0}" +repage "$shots/$1.png" 2>/dev/null
}
# The page fades in over a few frames, later on a busy machine: the sidebar is read again
# until both names show, for up to $STUCK_AFTER s.
sidebar=""
sidebar_reads() {
    shot_window settings-dark
    convert "$shots/settings-dark.png" -crop 232x600+608+40 +repage -colorspace Gray -negate -resize 300% "$work/sidebar.png"
    sidebar=$(ocr "$work/sidebar.png" eng)
    grep -qiF "Claude Code" <<<"$sidebar" && grep -qiF "Codex" <<<"$sidebar"
}
within "$STUCK_AFTER" sidebar_reads
echo "$sidebar" >"$shots/sidebar.txt"
check persian_sidebar_shows_claude_code grep -qiF "Claude Code" <<<"$sidebar"
check persian_sidebar_shows_codex grep -qiF "Codex" <<<"$sidebar"

# The theme switch (mirrored to the left in Persian) turns the window light; the header's
# title "عمومی" still reads.
origin
turned_light() { grep -q '^theme=light' "$work/appdata/Orlu/settings.txt"; }
xdotool mousemove $((wx + 260)) $((wy + 102)); sleep 0.2; xdotool click 1
within 10 turned_light || { xdotool click 1; within 10 turned_light; }
check theme_switch_turns_light turned_light
# The title is white: only its own near-white ink is kept, so a title lost in a light ground
# leaves nothing to read. The window turns light over a few frames: it is read again until
# it reads, for up to $STUCK_AFTER s.
title_reads() {
    shot_window settings-light
    convert "$shots/settings-light.png" -crop 300x36+284+80 +repage -colorspace Gray -threshold 93% -negate -resize 300% \
        "$work/title.png"
    grep -qF "عمومی" <<<"$(ocr "$work/title.png" fas 7)"
}
check light_header_title_reads within "$STUCK_AFTER" title_reads
exit 0
