#!/usr/bin/env bash
# The Music page as a person sees it, under Wine on the virtual display, with the fake
# track of ORLU_FAKE_MEDIA (Wine has no media sessions) and the lyrics service served from
# a loopback server through ORLU_WEB_BASE:
#   1. a track the service does not know: the page names it, the lyrics view says nothing
#      was found, and "#none" is cached, so the next start asks nothing;
#   2. a known track: title, artist, seek row and transport are on screen (read back with
#      Tesseract), the synced lyrics arrive and are cached, a seek shows the current line,
#      a click on play/pause turns the pause bars into the play triangle, and a posted
#      volume change on the collapsed island shows the volume HUD.
# Screenshots go to $RESULTS/music/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)
shots=$RESULTS/music
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-music.XXXXXX)
backdrop=""
cleanup() {
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    stop_web_server
    "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# The lyrics service: lrclib-shaped answers by path (common.bash's web server), one folder
# for a track it does not know (the get answers 404, the search an empty list) and one for
# a track it knows.
unknown_service=$FIXTURES/music-unknown
known_service=$FIXTURES/music-known
# Other services may be asked through the same seam; only the lyrics paths count here.
lyrics_asked() { grep -c '^GET /api/' "$WEB_LOG"; }

appdata=$work/appdata
mkdir -p "$appdata/Orlu"
lyrics_dir=$appdata/Orlu/lyrics
events=$work/events.log

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The open island's text: its part of the screen, scaled up and made dark on light.
read_screen() { # shot name
    convert "$shots/$1.png" -crop 540x200+690+0 +repage -colorspace Gray -resize 400% -negate -threshold 85% \
        "$work/$1.ocr.png"
    # One thread: OpenMP's spinning workers make a loaded machine take minutes.
    OMP_THREAD_LIMIT=1 tesseract "$work/$1.ocr.png" - --psm 11 2>/dev/null
}
# Screenshots NAME until its text holds the pattern (up to $STUCK_AFTER s: a busy machine opens the
# page, polls the player and draws late); the text read last is in $text.
screen_shows() { # shot name, extended pattern
    shown() { shot "$1"; text=$(read_screen "$1"); grep -Eqi -- "$2" <<<"$text"; }
    within "$STUCK_AFTER" shown "$@"
}
start_island() { # fake media value, the title as the page shows it
    : >"$events"
    ORLU_FAKE_MEDIA="$1" ORLU_EXPANDED=1 ORLU_EVENTLOG="Z:$events" \
        "$WINE" "$WITH_ENV" "APPDATA=Z:$appdata" -- "$ORLU" >"$work/orlu.out" 2>&1 &
    wait_island_shown
    xdotool mousemove 960 700
    # Open, with the watcher's first poll on the page.
    screen_shows page-ready "$2"
}
stop_island() { "$WINE" "$PROBE" close 15000 >/dev/null 2>&1; }
# Island units to screen pixels: the 540-unit surface is centred on the 1920-pixel screen.
click_at() { xdotool mousemove $((690 + $1)) "$2"; sleep 0.3; xdotool click 1; sleep 0.2; xdotool mousemove 960 700; }
brightness() { # screen x y: the pixel's mean channel
    convert "$shots/$2.png" -crop 1x1+"$1"+"$3" +repage -depth 8 txt:- |
        awk -F'[(),]' 'NR == 2 { print int(($2 + $3 + $4) / 3) }'
}

"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
sleep 1

# ---- 1. a track the service does not know ----
none_files() { grep -l '^#none' "$lyrics_dir"/*.lrc 2>/dev/null | wc -l; }
cached_as_none() { [ "$(none_files)" -eq 1 ]; }
asked_get_then_search() {
    grep -q '^GET /api/get?track_name=Unknown%20Song' "$WEB_LOG" && grep -q '^GET /api/search?track_name=Unknown%20Song' "$WEB_LOG"
}
lyrics_setting() { grep -qx "lyrics=$1" "$appdata/Orlu/settings.txt" 2>/dev/null; }

start_web_server "$unknown_service"
start_island "Unknown Song|Nobody|100" "Unknown Song"
click_at 108 140 # the lyrics button: the lyrics view instead of the cover
text=""
check lyrics_view_says_nothing_was_found screen_shows unknown-track "no lyrics found"
echo "$text" >"$shots/unknown-track.txt"
check not_found_is_cached_as_none within "$STUCK_AFTER" cached_as_none
check not_found_asked_get_then_search within "$STUCK_AFTER" asked_get_then_search
within "$STUCK_AFTER" lyrics_setting 1
stop_island
asked=$(lyrics_asked)
start_island "Unknown Song|Nobody|100" "no lyrics found"
check cached_not_found_asks_nothing_on_the_next_start [ "$(lyrics_asked)" -eq "$asked" ]
click_at 108 140 # the lyrics view off again (the setting is saved)
within "$STUCK_AFTER" lyrics_setting 0
stop_island

stop_web_server

# ---- 2. a known track ----
start_web_server "$known_service"
start_island "Paper Lanterns|The Example Band|213" "Paper Lanterns"
# The page with the title, the artist and the seek row (the track plays meanwhile: within
# its first minute, 3:33 to 2:33 left, on a busy machine).
screen_shows now-playing "Exam ?ple Band"
echo "$text" >"$shots/now-playing.txt"
check page_shows_the_title grep -q "Paper Lanterns" <<<"$text"
check page_shows_the_artist grep -Eq "Exam ?ple Band" <<<"$text"
# Each time is read from shots of its own until it reads: one picture's read can lose the
# small minus or misread a digit, and the clock moves on between shots.
check seek_row_shows_elapsed_time screen_shows seek-elapsed "(^|[^-0-9])0:[0-5][0-9]"
# The minus as Tesseract may read it: a hyphen, an en or em dash, or a tilde.
check seek_row_shows_remaining_time screen_shows seek-remaining "(-|–|—|~)[23]:[0-5][0-9]"
echo "$text" >"$shots/seek-remaining.txt"
synced_file() { synced=$(grep -l '^#synced' "$lyrics_dir"/*.lrc 2>/dev/null | head -n 1); [ -n "$synced" ]; }
synced=""
within "$STUCK_AFTER" synced_file
check lyrics_came_through_the_loopback_seam grep -q '^GET /api/get?track_name=Paper%20Lanterns&artist_name=The%20Example%20Band&duration=213' "$WEB_LOG"
check synced_lyrics_are_cached_by_track_key bash -c "[ -n '$synced' ] && grep -q 'Paper lanterns on the water' '$synced' && [[ \$(basename '$synced') =~ ^[0-9a-f]{16}\.lrc$ ]]"

# Playing: the pause bars leave the button's centre dark; paused, the triangle covers it.
check pause_bars_drawn_while_playing [ "$(brightness 960 now-playing 140)" -lt 80 ]
click_at 270 140
triangle_drawn() { shot paused; [ "$(brightness 960 paused 140)" -gt 160 ]; }
check play_triangle_drawn_after_the_click within "$STUCK_AFTER" triangle_drawn
# The fake player stays paused: the glyph is watched over the watcher's next polls (every
# 0.7 s) for 3 s, and never turns back to the bars.
glyph_stays() {
    local until=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$until" ]; do
        shot paused-later
        [ "$(brightness 960 paused-later 140)" -gt 160 ] || return 1
    done
}
check the_glyph_stays_after_the_next_poll glyph_stays

# Seek to 14 s and show the lyrics: the line of 12.4 s is the current one.
click_at 163 108
click_at 108 140
check lyrics_view_shows_the_current_line screen_shows lyrics "paper lanterns on the water"
echo "$text" >"$shots/lyrics.txt"
click_at 108 140 # lyrics off again
within "$STUCK_AFTER" lyrics_setting 0

# The volume HUD on the collapsed island: a posted MSG_VOLUME_CHANGED (WM_APP + 20), shot
# while it shows (common.bash's burst: it lasts 1.73 s).
"$WINE" "$PROBE" hotkey 1 # collapse
steady_height >/dev/null
band_shot "$shots/volume-hud-before.png"
burst volume-hud 30 "$WINE" "$PROBE" post $((0x8000 + 20)) 620 1
check volume_change_asks_for_the_muted_volume_hud within "$STUCK_AFTER" grep -q "hud Volume { muted: true }: allowed=true opened=false" "$events"
# The island's band of the screen: the HUD changes it, and its end puts it back.
changed_pixels() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1; }
drawn() { [ -f "$shots/volume-hud.png" ] && [ "$(changed_pixels volume-hud-before volume-hud)" -gt 400 ] 2>/dev/null; }
check volume_hud_is_drawn_on_the_collapsed_island drawn
faded() { band_shot "$shots/volume-hud-gone.png"; [ "$(changed_pixels volume-hud-before volume-hud-gone)" -lt 400 ] 2>/dev/null; }
check volume_hud_fades_after_its_deadline within "$STUCK_AFTER" faded
stop_island
exit 0
