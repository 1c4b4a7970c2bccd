#!/usr/bin/env bash
# The Ask and Calendar pages as a person uses them, under Wine on the virtual display:
# Ctrl+Alt+Space opens the island on the Ask page with the box focused (its caret blinks one
# frame a blink), an example chip fills the box, typed 12*(3+4) shows 84, Enter copies it
# (read back by another process), Esc leaves the input; the Calendar page shows the current
# Jalali month, fetched from a loopback calendar service (with the key header), cached in the
# month's file in its key order and drawn with holidays in red; a restart within 7 days makes
# no request.
# Screenshots go to $RESULTS/askcal/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
CLIPBOARD=$ORLU_BUILD/windows/programs/clipboard_probe.exe
FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixtures
shots=$RESULTS/askcal
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-askcal.XXXXXX)
backdrop=""
island=""
# Without a window manager, Wine's X11 driver maps a window anew the first time it may be
# activated ("managed" mode), and the keyboard focus the ask box just took goes with the old
# mapping. Unmanaged, every window keeps its mapping and takes the X focus directly.
x11_key='HKCU\Software\Wine\X11 Driver'
"$WINE" reg add "$x11_key" /v Managed /d N /f >/dev/null 2>&1
cleanup() {
    "$WINE" reg delete "$x11_key" /v Managed /f >/dev/null 2>&1
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    stop_web_server
    rm -rf "$work"
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The island's part of the screen (x 690..1230 at scale 1), inverted so that dim text turns
# dark on white, and enlarged for OCR; one Tesseract thread, as the machine is shared.
# (common.bash's island_text cuts at a fixed threshold, which loses the page's dim texts.)
screen_text() {
    convert "$shots/$1.png" -crop 540x190+690+0 +repage -colorspace Gray -negate -level 60%,100% -resize 250% \
        "$work/ocr.png" 2>/dev/null
    OMP_THREAD_LIMIT=1 tesseract "$work/ocr.png" - 2>/dev/null | tr '\n' ' ' | tee "$shots/$1.txt"
}
# Whether the shot shows a text; under load a frame can come late, so the shot is taken
# again until it does, for up to $STUCK_AFTER s. Spaces are left out on both sides: Tesseract runs
# some of the page's words together ("a date" reads "adate").
shows() { read_shows "$@" || within "$STUCK_AFTER" shot_shows "$@"; }
read_shows() { screen_text "$1" | tr -d ' ' | grep -qiF -- "${2// /}"; }
shot_shows() { shot "$1"; read_shows "$@"; }
height() { "$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r'; }
open_now() { [ "$(height)" -gt "$collapsed" ]; }
at_rest() { [ "$(height)" = "$collapsed" ]; }
clipboard_is() { [ "$("$WINE" "$CLIPBOARD" 2>/dev/null | tr -d '\r')" = "$1" ]; }
point_at() { xdotool mousemove 700 500; sleep 0.2; xdotool mousemove "$1" "$2"; }
# Island units to screen pixels at scale 1: x + 690, y as it is.
# The pointer goes there by way of a neighbouring point, never leaving the island (leaving
# it would start the collapse of an island that hover opened).
click_island() {
    xdotool mousemove $(($1 + 689)) "$2"; sleep 0.2
    xdotool mousemove $(($1 + 690)) "$2"; sleep 0.4
    xdotool click 1
}

# The services, from the shared stand-in: every calendar month gets the same real-shaped
# answer; the exchange rates and the translation answer as the real ones do.
mkdir -p "$work/web/v1/event/fa/events" "$work/web/v6/latest"
cp "$FIXTURES/timeir-events-calendar-1404-01.json" "$work/web/v1/event/fa/events/calendar"
cp "$FIXTURES/open-er-api-latest-USD.json" "$work/web/v6/latest/USD"
cp "$FIXTURES/mymemory-en-fa-200.json" "$work/web/get"
start_web_server "$work/web" || echo "FAIL web_server_starts"
requests=$WEB_LOG

# Today's Jalali date, to know the month the page must show.
read -r jy jm jd < <(python3 - <<'PY'
import datetime
t = datetime.date.today()
gy, gm, gd = t.year, t.month, t.day
g_d_m = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
gy2 = gy + 1 if gm > 2 else gy
days = 355666 + 365 * gy + (gy2 + 3) // 4 - (gy2 + 99) // 100 + (gy2 + 399) // 400 + gd + g_d_m[gm - 1]
jy = -1595 + 33 * (days // 12053); days %= 12053
jy += 4 * (days // 1461); days %= 1461
if days > 365:
    jy += (days - 1) // 365; days = (days - 1) % 365
jm, jd = (1 + days // 31, 1 + days % 31) if days < 186 else (7 + (days - 186) // 30, 1 + (days - 186) % 30)
print(jy, jm, jd)
PY
)
months=(Farvardin Ordibehesht Khordad Tir Mordad Shahrivar Mehr Aban Azar Dey Bahman Esfand)
month_name=${months[$((jm - 1))]}
cache_file=$work/appdata/Orlu/calendar/$(printf '%d-%02d.json' "$jy" "$jm")

appdata_win=$("$WINE" winepath -w "$work/appdata" 2>/dev/null | tr -d '\r')
mkdir -p "$work/appdata/Orlu"
printf 'ask_translate=1\n' >"$work/appdata/Orlu/settings.txt" # translation is off by default
events=$work/events.log
frames=$work/frames.log
start_island() {
    ORLU_CALENDAR_KEY=e2e-key ORLU_EVENTLOG="Z:$events" ORLU_FRAMELOG="Z:$frames" \
        "$WINE" "$WITH_ENV" "APPDATA=$appdata_win" -- "$("$WINE" winepath -w "$ORLU" | tr -d '\r')" \
        >"$work/orlu.out" 2>&1 &
    island=$!
    wait_island_shown
}
stop_island() {
    "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    # An island that does not end (a fault at exit that starts Wine's debugger) is said so and
    # ended, so that the checks after it still run.
    ended() { ! kill -0 "$island" 2>/dev/null; }
    if ! within "$STUCK_AFTER" ended; then
        echo "the island did not end within $STUCK_AFTER s of its close: $(head -c 300 "$work/orlu.out" 2>/dev/null)"
        pkill -f 'winedbg --auto' 2>/dev/null
        kill "$island" 2>/dev/null
    fi
    wait "$island" 2>/dev/null
    island=""
}

"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
start_island
xdotool mousemove 700 500
collapsed=$(steady_height)
check island_starts_collapsed [ -n "$collapsed" ]

# ---- Ask ----
"$WINE" "$PROBE" hotkey 3
check ctrl_alt_space_opens_the_island within "$STUCK_AFTER" open_now
shot ask-hotkey
check ctrl_alt_space_focuses_the_ask_box shows ask-hotkey "a date"
check_caret_blinks ask_box "$events" "$frames"

click_island 240 95 # the second example chip, "20% of 150"
sleep 0.8
shot ask-example
check example_chip_fills_the_box shows ask-example "20% of 150"
check example_answer_shows shows ask-example "30"

xdotool key ctrl+u
sleep 0.3
xdotool type --delay 60 '12*(3+4)'
sleep 0.8
shot ask-typed
check typed_sum_shows_84 shows ask-typed "84"

# "✓ Copied" shows for 1.6 s, less than a busy machine may take to read the clipboard back:
# the island's part of the screen is shot from before Enter for 8 s (band_shots.py, each
# picture that differs), and the check reads those pictures, in order, until one shows it.
copied=$work/copied
mkdir -p "$copied"
python3 "$(dirname "${BASH_SOURCE[0]}")/band_shots.py" "$copied" 690 0 540 190 8 >/dev/null &
shooter=$!
within "$STUCK_AFTER" test -e "$copied/0.png"
xdotool key Return
check enter_copies_84 within "$STUCK_AFTER" clipboard_is 84
wait "$shooter"
copied_read() {
    local picture
    for picture in $(ls "$copied" | sort -n); do
        convert "$copied/$picture" -colorspace Gray -negate -level 60%,100% -resize 250% "$work/ocr.png" 2>/dev/null
        OMP_THREAD_LIMIT=1 tesseract "$work/ocr.png" - 2>/dev/null | grep -qiF Copied &&
            { cp "$copied/$picture" "$shots/ask-enter.png"; return 0; }
    done
    return 1
}
check enter_shows_copied copied_read

# The lookups reached from the page: the rates arrive for a currency question, Enter sends
# a translation.
xdotool key ctrl+u
sleep 0.3
xdotool type --delay 60 '100 usd to eur'
sleep 2
shot ask-currency
check currency_answer_arrives_with_the_rates shows ask-currency "85.41"
check rates_were_asked_for within "$STUCK_AFTER" web_requested "GET /v6/latest/USD "
xdotool key ctrl+u
sleep 0.3
xdotool type --delay 60 'tr hello'
sleep 0.5
shot ask-translate-prompt
check translation_waits_for_enter shows ask-translate-prompt "Press Enter to translate"
xdotool key Return
sleep 2
shot ask-translated
check enter_sends_the_translation within "$STUCK_AFTER" web_requested "GET /get?q=hello&langpair=en%7Cfa "
check translation_answer_shows shows ask-translated "TRANSLATION"

xdotool mousemove 960 700 # off the island, so that nothing holds it open
sleep 0.3
xdotool key Escape
check escape_leaves_the_box_and_collapses within "$STUCK_AFTER" at_rest
shot ask-escape

# ---- Calendar ----
within "$STUCK_AFTER" test -s "$cache_file"
check calendar_asks_the_service_for_the_month web_requested "GET /v1/event/fa/events/calendar?year=$jy&month=$jm&day=0&base1=0&base2=1&base3=2 "
check calendar_cache_file_in_key_order python3 -c '
import json, sys
data = json.load(open(sys.argv[1]), object_pairs_hook=lambda pairs: pairs)
keys = [k for k, _ in data]
events = [[k for k, _ in e] for e in dict(data)["events"]]
sys.exit(0 if keys == ["holidays", "events", "hijri"] and all(e == ["d", "t", "h"] for e in events) else 1)
' "$cache_file"
check calendar_cache_holds_the_answers_holidays python3 -c '
import json, sys; sys.exit(0 if json.load(open(sys.argv[1]))["holidays"][:4] == [1, 2, 3, 4] else 1)' "$cache_file"

point_at 960 12 # hover opens the island on the Ask page it showed last
within "$STUCK_AFTER" open_now
xdotool mousemove 960 120
sleep 0.3
xdotool click 4 # the wheel turns back to the Calendar page
sleep 1.2
shot calendar
check calendar_shows_the_month_title shows calendar "$month_name"

# Day 2 is a holiday of the served answer; its number is drawn red, a plain day's is not. A
# pixel is red when its red leads green and blue; a past holiday is a dim red, and the stem of
# its thin "1" spreads over two columns of half-covered pixels.
red_pixels() { # island x, y of a cell centre
    convert "$shots/calendar.png" -crop "16x12+$(($1 + 690 - 8))+$(($2 - 6))" +repage txt:- 2>/dev/null |
        python3 -c '
import re, sys
n = 0
for line in sys.stdin:
    m = re.search(r"\((\d+),(\d+),(\d+)", line)
    r, g, b = (int(m.group(i)) for i in (1, 2, 3)) if m else (0, 0, 0)
    if r > 60 and r - g > 40 and r - b > 40: n += 1
print(n)'
}
read -r hx hy px py < <(python3 - "$jy" "$jm" "$jd" <<'PY'
import datetime, sys
jy, jm, jd = map(int, sys.argv[1:])
first = datetime.date.today() - datetime.timedelta(days=jd - 1)  # Gregorian date of day 1
offset = (first.isoweekday() % 7 + 1) % 7  # Saturday 0 ... Friday 6
length = 31 if jm <= 6 else 30 if jm <= 11 else 29
rows = (offset + length + 6) // 7
ch = min(95 / rows, 17.5)
def centre(d):
    slot = d - 1 + offset
    return round(278 + 164 / 7 * (slot % 7 + 0.5)), round(55 + ch * (slot // 7 + 0.5))
# A holiday of the answer that is no Friday and not today; a plain day likewise.
holiday = next(d for d in (1, 2, 3, 4, 11, 12) if (d - 1 + offset) % 7 != 6 and d != jd)
plain = next(d for d in range(5, 11) if (d - 1 + offset) % 7 != 6 and d != jd)
print(*centre(holiday), *centre(plain))
PY
)
check calendar_draws_holidays_red [ "$(red_pixels "$hx" "$hy")" -gt 3 ]
check calendar_draws_plain_days_white [ "$(red_pixels "$px" "$py")" -eq 0 ]

# The wheel over the grid steps the month; a click on the title comes back to today's.
next_name=${months[$((jm % 12))]}
xdotool mousemove 1040 110
sleep 0.3
xdotool click 5
sleep 1.2
shot calendar-next
check wheel_over_the_grid_steps_the_month shows calendar-next "$next_name"
click_island 112 21
sleep 1.2
shot calendar-today
check title_click_comes_back_to_today shows calendar-today "$month_name"

# A restart within 7 days asks nothing for the months it has cached (this one, the next and
# the one after, fetched above). The Calendar page asks for the month it shows and the next,
# and each step of the wheel for the one after: the wheel goes on until a month never fetched
# is asked for. The worker serves the asks in order, so a request for a cached month would
# have come before that one.
before=$(grep -c 'GET /v1/event' "$requests")
stop_island
start_island
"$WINE" "$PROBE" hotkey 3
within "$STUCK_AFTER" open_now
xdotool mousemove 960 700
xdotool key Escape
within "$STUCK_AFTER" at_rest
point_at 960 12
within "$STUCK_AFTER" open_now
xdotool mousemove 960 120
sleep 0.3
xdotool click 4 # the Calendar page, before the Ask page
xdotool mousemove 1040 110
calendar_requests() { grep 'GET /v1/event' "$requests" | tail -n +$((before + 1)); }
newer_request() { [ -n "$(calendar_requests)" ]; }
for step in 1 2 3 4 5 6; do
    sleep 0.3
    xdotool click 5
    within 5 newer_request && break
done
check calendar_asks_for_a_month_it_has_not_cached within "$STUCK_AFTER" newer_request
cached_month_requested() {
    local t=$((jy * 12 + jm - 1)) k
    for k in 0 1 2; do
        calendar_requests | grep -qF "year=$(((t + k) / 12))&month=$(((t + k) % 12 + 1))&" && return 0
    done
    return 1
}
no_cached_month_requested() { ! cached_month_requested; }
check restart_within_7_days_makes_no_request no_cached_month_requested
calendar_requests >"$shots/requests-after-restart.txt"
stop_island
exit 0
