#!/usr/bin/env bash
# The system feeds on the running island, under Wine on the virtual display (which has no
# notification listener, radios, network information or Bluetooth):
# - a toast fed through the watcher's test seam (ORLU_FAKE_NOTIFICATIONS) shows as a banner
#   on the collapsed island, its sender is learned into notify-apps.txt, and the banner
#   leaves after its hold;
# - the Home page shows its four tiles, with the weather of the city served by a loopback
#   web server in the weather service's j1 format and "—" for the missing radios;
# - a click on the weather tile opens the settings window on its weather page.
# Screenshots go to $RESULTS/feeds/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
shots=$RESULTS/feeds
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-feeds.XXXXXX)
backdrop="" island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    stop_web_server
    rm -rf "$work"
}
trap cleanup EXIT

# The weather service on loopback: the j1 answer for Tehran (any other city gets a 404).
mkdir -p "$work/web"
cp "$ORLU_ROOT/tests/e2e/data/wttr-j1-tehran.json" "$work/web/Tehran"
start_web_server "$work/web" || echo "FAIL web_server_starts"

# A data folder of the run's own, with the city set and the Music page off (Home first).
data_win="Z:${work//\//\\}\\appdata"
mkdir -p "$work/appdata/Orlu"
printf 'city=Tehran\npages_off=music\n' >"$work/appdata/Orlu/settings.txt"
printf '%s\n' '{"n":"Promo Deals","m":true}' >"$work/appdata/Orlu/notify-apps.txt" # muted earlier
: >"$work/toasts.txt"
events=$work/events.log

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The text of a part of the island (layout units: x from the island's left edge, 270 its
# centre on the screen; y from the top), read at four times the size. Dim captions (the app
# name, the tile values) are stretched to full white first.
read_area() { # shot, x0, y0, x1, y1
    local cx=$(( $(identify -format '%w' "$shots/$1.png") / 2 ))
    convert "$shots/$1.png" -crop $(($4 - $2))x$(($5 - $3))+$((cx - 270 + $2))+$3 +repage -colorspace Gray \
        -level 0%,45% -negate -resize 400% "$work/$1-$2-$3.png"
    tesseract "$work/$1-$2-$3.png" - --psm 6 2>/dev/null | tr -s ' \n' ' '
}
read_top() { read_area "$1" 0 0 540 200; }
# The island window's height; asked again when a busy machine lets the probe come back empty.
height() {
    local h i
    for i in 1 2 3; do
        h=$("$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r')
        [ -n "$h" ] && break
    done
    echo "${h:-0}"
}

"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
ORLU_EVENTLOG="Z:$events" \
    ORLU_FAKE_NOTIFICATIONS="Z:$work/toasts.txt" \
    "$WINE" "$WITH_ENV" "APPDATA=$data_win" -- "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 600
collapsed=$(steady_height)
check island_runs_without_listener_radios_or_bluetooth [ "${collapsed:-0}" -gt 0 ]
check weather_asked_for_the_city_through_the_seam within "$STUCK_AFTER" web_requested "GET /Tehran?format=j1 "

# Two toasts arrive, one from a muted app: within a poll (1.2 s) the other one's banner
# grows the island and shows it. It holds for 5.2 s, and on a busy machine one reading of
# the screen can take as long: the island's band is shot while the toasts arrive
# (common.bash's burst), and the checks read the pictures in which the banner stood at its
# full height.
toasts() {
    printf '%s\n' '{"id":40,"app":"Promo Deals","aumid":"","texts":["Flash sale","Everything must go"]}' >>"$work/toasts.txt"
    printf '%s\n' '{"id":41,"app":"Telegram","aumid":"","texts":["Sara Ahmadi","  ","Are we still on for ten?"]}' >>"$work/toasts.txt"
}
BAND_HEIGHT=200
burst banner 40 toasts >/dev/null
banner_text="" app_text=""
for f in $(settled banner); do
    cp "$shots/burst-banner/$f.png" "$shots/banner-$f.png"
    banner_text+="$(read_top "banner-$f") "
    app_text+="$(read_area "banner-$f" 150 4 330 24) "
done
echo "banner reads: $banner_text / $app_text"
# How far down the island's black body reaches at the screen's centre, in a screenshot.
body_depth() {
    local cx=$(( $(identify -format '%w' "$shots/$1.png") / 2 ))
    convert "$shots/$1.png" -crop 1x160+$cx+0 +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 && $4 < 20 && $5 < 20 && $6 < 20 { n++ } END { print n + 0 }'
}
grown=$(body_depth banner)
echo "island body $grown px deep with the banner"
check banner_grows_the_island [ "$grown" -ge 60 ]
# Whether the texts read hold both words (as they are: a text read may hold any quote).
both_read() { grep -qF -- "$1" <<<"$2" && grep -qF -- "$3" <<<"$4"; }
check banner_shows_the_title grep -qF -- 'Sara Ahmadi' <<<"$banner_text"
check banner_shows_the_app grep -qF -- 'Telegram' <<<"$app_text"
check banner_shows_the_message grep -qF -- 'still on for ten' <<<"$banner_text"
not_read() { ! grep -qF -- "$1" <<<"$2"; }
check muted_app_shows_no_banner not_read 'Flash sale' "$banner_text"
learned() {
    diff <(printf '%s\n' '{"n":"Telegram","m":false}' '{"n":"Promo Deals","m":true}') "$work/appdata/Orlu/notify-apps.txt" >/dev/null
}
check sender_learned_into_notify_apps within "$STUCK_AFTER" learned
check notice_logged grep -q 'notice app="Telegram"' "$events"

# It leaves after its 5.2 s hold (the pointer is away), and the island is collapsed again.
banner_gone() { shot banner-gone; gone_text=$(read_top banner-gone); ! grep -q 'Sara' <<<"$gone_text"; }
gone_text=""
check banner_leaves_after_its_hold within "$STUCK_AFTER" banner_gone
# The window's own height tells the same where the backdrop behind the island went missing
# (a screen all black reads as one deep body).
shrunk() { shot banner-gone; after=$(body_depth banner-gone); [ "$after" -le 40 ] || [ "$(height)" = "$collapsed" ]; }
after=""
check island_shrinks_back within "$STUCK_AFTER" shrunk
echo "island body $after px deep after the banner"

# The Home page, opened with Ctrl+Alt+T; the pointer rests on the weather tile, which keeps
# the island open.
"$WINE" "$PROBE" hotkey 1
screen_width=$(identify -format '%w' "$shots/banner-gone.png")
x=$((screen_width / 2 - 270 + 180)); y=123
xdotool mousemove "$x" "$y"
# Without a radio the value is a dash alone: its lit pixels make one short flat stroke
# (the text reader does not take a lone "—").
is_dash() { # shot, x0, y0 (the value line's left end, layout units)
    local cx=$(( $(identify -format '%w' "$shots/$1.png") / 2 )) size
    size=$(convert "$shots/$1.png" -crop 60x16+$((cx - 270 + $2))+$3 +repage -colorspace Gray -threshold 25% -trim \
        -format '%w %h' info: 2>/dev/null)
    read -r w h <<<"$size"
    [ "${w:-0}" -ge 4 ] && [ "${w:-0}" -le 16 ] && [ "${h:-9}" -le 3 ]
}
# Screenshots until the page and its weather are drawn (later on a busy machine) and every
# tile reads as it should (one picture's read can lose a letter the next one keeps); the
# checks below take the last pictures' reads.
home_reads() {
    shot home
    header=$(read_area home 90 6 200 34)
    wifi=$(read_area home 140 42 265 64)
    bluetooth=$(read_area home 317 42 442 64)
    weather=$(read_area home 140 98 262 148)
    weather=${weather// /}
    stats=$(read_area home 310 98 442 148)
    grep -q 'Tehran' <<<"$weather" || return 1
    grep -qF -- 'Home' <<<"$header" && grep -qF -- 'Fi' <<<"$wifi" && grep -qF -- 'luetooth' <<<"$bluetooth" &&
        grep -qF -- '13°' <<<"$weather" && grep -qF -- '4°/14°' <<<"$weather" &&
        both_read 'CPU' "$stats" 'RAM' "$stats" && is_dash home 140 63 && is_dash home 317 63
}
header="" wifi="" bluetooth="" weather="" stats=""
within "$STUCK_AFTER" home_reads
echo "home reads: [$header] [$wifi] [$bluetooth] [$weather] [$stats]"

# A click on the weather tile opens the settings window on its weather page.
xdotool click 1
check weather_tile_opens_the_weather_page within "$STUCK_AFTER" grep -q 'home: weather tile opens settings page 13' "$events"
settings_shown() { xdotool search --name 'Orlu Settings' >/dev/null; }
check settings_window_opened within "$STUCK_AFTER" settings_shown
shot weather-click

check home_page_title grep -qF -- 'Home' <<<"$header"
check home_wifi_tile_without_a_radio grep -qF -- 'Fi' <<<"$wifi" # Tesseract reads "Ni-Fi" or "WHFi" at times
check home_wifi_value_is_a_dash is_dash home 140 63
check home_bluetooth_tile_without_a_radio grep -qF -- 'luetooth' <<<"$bluetooth" # or its B as 3
check home_bluetooth_value_is_a_dash is_dash home 317 63
check home_weather_temperature grep -qF -- '13°' <<<"$weather"
check home_weather_city_and_range both_read 'Tehran' "$weather" '4°/14°' "$weather"
check home_stats_rings both_read 'CPU' "$stats" 'RAM' "$stats"

"$WINE" "$PROBE" close 15000 >/dev/null 2>&1
island=""
check island_ends_cleanly bash -c "wait $! 2>/dev/null; true"
exit 0
