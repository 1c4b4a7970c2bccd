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

start_island() { # fake media value
    : >"$events"
    ORLU_FAKE_MEDIA="$1" ORLU_EXPANDED=1 ORLU_EVENTLOG="Z:$events" \
        "$WINE" "$WITH_ENV" "APPDATA=Z:$appdata" -- "$ORLU" >"$work/orlu.out" 2>&1 &
    wait_island_shown
    xdotool mousemove 960 700
    sleep 2.5 # opens, and the watcher's first poll and the lyrics answer arrive
}
stop_island() { "$WINE" "$PROBE" close 15000 >/dev/null 2>&1; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The open island's text: its part of the screen, scaled up and made dark on light.
read_screen() { # shot name
    convert "$shots/$1.png" -crop 540x200+690+0 +repage -colorspace Gray -resize 400% -negate -threshold 85% \
        "$work/$1.ocr.png"
    # One thread: OpenMP's spinning workers make a loaded machine take minutes.
    OMP_THREAD_LIMIT=1 tesseract "$work/$1.ocr.png" - --psm 11 2>/dev/null
}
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
start_web_server "$unknown_service"
start_island "Unknown Song|Nobody|100"
click_at 108 140 # the lyrics button: the lyrics view instead of the cover
sleep 1.5
shot unknown-track
text=$(read_screen unknown-track)
echo "$text" >"$shots/unknown-track.txt"
check lyrics_view_says_nothing_was_found grep -qi "no lyrics found" <<<"$text"
none_files=$(grep -l '^#none' "$lyrics_dir"/*.lrc 2>/dev/null | wc -l)
check not_found_is_cached_as_none [ "$none_files" -eq 1 ]
check not_found_asked_get_then_search bash -c "grep -q '^GET /api/get?track_name=Unknown%20Song' '$WEB_LOG' && grep -q '^GET /api/search?track_name=Unknown%20Song' '$WEB_LOG'"
stop_island
asked=$(lyrics_asked)
start_island "Unknown Song|Nobody|100"
check cached_not_found_asks_nothing_on_the_next_start [ "$(lyrics_asked)" -eq "$asked" ]
click_at 108 140 # the lyrics view off again (the setting is saved)
sleep 1
stop_island

stop_web_server

# ---- 2. a known track ----
start_web_server "$known_service"
start_island "Paper Lanterns|The Example Band|213"
shot now-playing
text=$(read_screen now-playing)
echo "$text" >"$shots/now-playing.txt"
check page_shows_the_title grep -q "Paper Lanterns" <<<"$text"
check page_shows_the_artist grep -Eq "Exam ?ple Band" <<<"$text"
check seek_row_shows_elapsed_time grep -Eq "0:0[0-9]" <<<"$text"
check seek_row_shows_remaining_time grep -Eq -- "-3:[0-9][0-9]" <<<"$text"
synced=$(grep -l '^#synced' "$lyrics_dir"/*.lrc 2>/dev/null | head -n 1)
check lyrics_came_through_the_loopback_seam grep -q '^GET /api/get?track_name=Paper%20Lanterns&artist_name=The%20Example%20Band&duration=213' "$WEB_LOG"
check synced_lyrics_are_cached_by_track_key bash -c "[ -n '$synced' ] && grep -q 'Paper lanterns on the water' '$synced' && [[ \$(basename '$synced') =~ ^[0-9a-f]{16}\.lrc$ ]]"

# Playing: the pause bars leave the button's centre dark; paused, the triangle covers it.
check pause_bars_drawn_while_playing [ "$(brightness 960 now-playing 140)" -lt 80 ]
click_at 270 140
sleep 0.6
shot paused
check play_triangle_drawn_after_the_click [ "$(brightness 960 paused 140)" -gt 160 ]
sleep 1.5 # past the watcher's next poll: the fake player stays paused
shot paused-later
check the_glyph_stays_after_the_next_poll [ "$(brightness 960 paused-later 140)" -gt 160 ]

# Seek to 14 s and show the lyrics: the line of 12.4 s is the current one.
click_at 163 108
click_at 108 140
sleep 1.5
shot lyrics
text=$(read_screen lyrics)
echo "$text" >"$shots/lyrics.txt"
check lyrics_view_shows_the_current_line grep -qi "paper lanterns on the water" <<<"$text"
click_at 108 140 # lyrics off again
sleep 0.5

# The volume HUD on the collapsed island: a posted MSG_VOLUME_CHANGED (WM_APP + 20).
"$WINE" "$PROBE" hotkey 1 # collapse
sleep 1.2
shot volume-hud-before
"$WINE" "$PROBE" post $((0x8000 + 20)) 620 1
sleep 0.6
shot volume-hud
check volume_change_asks_for_the_muted_volume_hud grep -q "hud Volume { muted: true }: allowed=true opened=false" "$events"
sleep 2.5 # past the HUD's deadline (1.73 s) and its fade
shot volume-hud-gone
# The island's band of the screen: the HUD changes it, and its end puts it back.
band() { convert "$shots/$1.png" -crop 540x120+690+0 +repage "$work/$1.band.png"; }
differs() { ! compare -metric AE "$work/$1.band.png" "$work/$2.band.png" null: 2>/dev/null; }
band volume-hud-before; band volume-hud; band volume-hud-gone
check volume_hud_is_drawn_on_the_collapsed_island differs volume-hud-before volume-hud
check volume_hud_fades_after_its_deadline bash -c "[ \"\$(compare -metric AE '$work/volume-hud-before.band.png' '$work/volume-hud-gone.band.png' null: 2>&1)\" -lt 400 ]"
stop_island
exit 0
