#!/usr/bin/env bash
# The settings window as a person uses it, under Wine on the virtual display, with its own
# data folder and user profile: the tray menu's Settings item and a posted MSG_OPEN_SETTINGS
# open one window of class OrluSettingsWindow (a second request raises the same one); every
# page renders with its title on the screen; a click on an option changes settings.txt and
# the island at once; typing searches every page; a preview button reaches the island;
# Escape closes in its steps; the Claude Code page's card shows the limits of a status-line
# report as soon as it arrives; the Notifications page shows the listener's access; the
# Claude Code page's Connect and Disconnect change the profile's settings.json as the
# install code and --disconnect do; the open Activity page shows a turn that real hook
# children finish. The island runs with the clock and battery wings, and its first frame is
# as wide as it settles. Screenshots of every page go to $RESULTS/settings/. Prints
# PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/settings_driver.exe
ISLAND_DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
shots=$RESULTS/settings
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-settings.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    [ -n "$island" ] && kill "$island" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

win() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${p//\//\\}"; }
data=$work/appdata; profile=$work/profile; codex=$work/codex; local_data=$work/local
mkdir -p "$data/Orlu" "$profile/.claude" "$codex" "$local_data"
# A user's own settings.json, with a hook of their own that must survive.
cat >"$profile/.claude/settings.json" <<'JSON'
{
  "model": "opus",
  "hooks": {
    "Stop": [
      {
        "hooks": [
          {
            "type": "command",
            "command": "notify-send done"
          }
        ]
      }
    ]
  }
}
JSON
cp "$profile/.claude/settings.json" "$work/original-settings.json"
events=$work/events.log
# The file-fed stand-in for the system's notification listener, which needs no permission.
: >"$work/toasts.txt"
env_args=("APPDATA=$(win "$data")" "USERPROFILE=$(win "$profile")" "CODEX_HOME=$(win "$codex")"
          "LOCALAPPDATA=$(win "$local_data")" "ORLU_EVENTLOG=$(win "$events")"
          "ORLU_FAKE_NOTIFICATIONS=$(win "$work/toasts.txt")")
settings_txt=$data/Orlu/settings.txt
# The clock and the battery in the resting wings.
printf 'rest_left=time\nrest_right=battery\n' >"$settings_txt"

info() { "$WINE" "$DRIVER" info 2>/dev/null | tr -d '\r'; }
value() { info | grep "^$1=" | cut -d= -f2-; }
count() { local c; c=$(value count); echo "${c:-0}"; }
setting() { grep "^$1=" "$settings_txt" 2>/dev/null | cut -d= -f2 | tr -d '\r'; }
island_height() { "$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r'; }
island_width() { "$WINE" "$PROBE" info 2>/dev/null | grep '^rect=' | cut -d= -f2 | tr -d '\r' | awk -F, '{ print $3 - $1 }'; }
origin() { IFS=, read -r wx wy _ _ <<<"$(value rect)"; }
# Clicks at a point of the window (device-independent pixels at 96 DPI, the client is the
# whole window). Wine reads the pointer from X motion, so each click moves there first.
click_at() { origin; xdotool mousemove $((wx + $1)) $((wy + $2)); sleep 0.15; xdotool click 1; }
page() { "$WINE" "$DRIVER" open $(($1 + 1)) >/dev/null 2>&1; sleep 1.1; } # reveal done
shot_window() { # name: the window's part of the screen
    origin
    import -window root "$work/screen.png" 2>/dev/null
    convert "$work/screen.png" -crop 840x660+"${wx:-0}"+"${wy:-0}" +repage "$shots/$1.png" 2>/dev/null
}
# The text a user reads in a part of the window (the header band by default), scaled up for
# Tesseract. One thread: Tesseract's own threads crawl on a busy machine.
screen_text() { # name geometry filter: white header text is cut out by a threshold
    convert "$shots/$1.png" +repage -crop "${2:-608x100+232+70}" +repage -resize 200% -colorspace Gray $3 \
        "$work/ocr.png" 2>/dev/null
    OMP_THREAD_LIMIT=1 timeout 20 tesseract "$work/ocr.png" - -l eng --psm "${4:-6}" 2>/dev/null | tr '\n' ' '
}
# The header: its white text on the gradient, cut out at two thresholds (thin faces such as
# the rig's Segoe UI lose strokes at the higher one where the gradient is bright).
reads_once() {
    screen_text "$1" 608x100+232+70 "-threshold 70% -negate" | grep -qiF -- "$2" ||
        screen_text "$1" 608x100+232+70 "-threshold 60% -negate" | grep -qiF -- "$2"
}
title_reads_once() { screen_text "$1" 300x44+256+80 "-negate -level 0%,60%" 7 | grep -qiF -- "$2"; }
content_reads_once() { screen_text "$1" 580x500+232+150 "-negate" | grep -qiF -- "$2"; }
card_limits_read_once() { screen_text "$1" 360x70+450+258 "-negate" | grep -qiF -- "$2"; } # an agent card's limit lines
# Each reading takes the window's shot NAME again until it reads, for up to $STUCK_AFTER s: a busy
# machine draws a page, a search or a report late.
again() { SHOOT=shot_window read_again "$STUCK_AFTER" "$@"; }
reads() { again reads_once "$@"; }
title_reads() { again title_reads_once "$@"; }
content_reads() { again content_reads_once "$@"; }
card_limits_read() { again card_limits_read_once "$@"; }
setting_is() { [ "$(setting "$1")" = "$2" ]; }
taller_than() { [ "$(island_height)" -gt "${1:-9999}" ]; }
huds() { grep -ac 'hud Volume { muted: false }: allowed=true' "$events"; }
more_huds_than() { [ "$(huds)" -gt "$1" ]; }
count_is() { [ "$(count)" = "$1" ]; }

xdotool mousemove 700 600 # away from the island: no hover swell
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$(win "$ORLU")" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown

# The first frame is as wide as the island settles with its wing items (the same width
# twice, half a second apart).
settled_width="" last_width=""
for i in $(seq 1 40); do
    width=$(island_width)
    [ -n "$width" ] && [ "$width" = "$last_width" ] && { settled_width=$width; break; }
    last_width=$width
    sleep 0.5
done
first_width=$(grep -ao 'first frame window=[0-9]*' "$events" | head -n1 | cut -d= -f2)
check first_frame_as_wide_as_the_settled_island [ -n "$first_width" -a "$first_width" = "${settled_width:-none}" ]

# The tray menu's third item is "Settings…".
"$WINE" "$ISLAND_DRIVER" tray >"$work/tray.txt"
menu=$(grep '^menu=' "$work/tray.txt" | cut -d= -f2 | tr -d '\r')
IFS=, read -r mleft mtop mright mbottom <<<"$menu"
if [ -n "${mbottom:-}" ] && [ "$menu" != none ]; then
    item=$(((mbottom - mtop - 12) / 4))
    xdotool mousemove $((mleft + 20)) $((mtop + 3 + item * 2 + item / 2)); sleep 0.3; xdotool click 1
fi
check tray_settings_item_opens_the_window within "$STUCK_AFTER" count_is 1
check caption_is_orlu_settings [ "$(value caption)" = "Orlu Settings" ]
"$WINE" "$DRIVER" open 0 >/dev/null 2>&1
caught_up "$events" # the second request is handled
check second_request_raises_the_same_window [ "$(count)" = 1 ]
check window_is_840_by_660 [ "$(value rect | awk -F, '{print $3-$1"x"$4-$2}')" = 840x660 ]

# Every page, with its title read from the screen.
titles=("General" "Appearance" "Display" "Date & time" "Shortcuts" "Claude Code" "Codex" "Activity" "Shelf"
        "Focus & water" "System HUD" "Notifications" "Sounds" "Home & weather" "About")
for i in $(seq 0 14); do
    page "$i"
    name=$(printf 'page-%02d' "$i")
    shot_window "$name"
    check "page_${i}_shows_its_title" title_reads "$name" "${titles[$i]}"
done
"$WINE" "$DRIVER" open 21 >/dev/null 2>&1; sleep 1.1; shot_window page-21
check page_past_the_end_opens_about title_reads page-21 "About"
check notifications_page_shows_the_listeners_access content_reads page-11 "lets Orlu read notifications"

# A turn that real hook children finish while the Activity page is open shows on it at once.
page 7
shot_window activity-before
hook_event() { # event name, extra keys: one hook child, which waits for nothing
    printf '{"session_id":"live1","cwd":"C:\\\\w\\\\liveproj","hook_event_name":"%s"%s}' "$1" "${2:-}" >"$work/hook.json"
    "$WINE" "$ORLU" --hook <"$work/hook.json" >/dev/null 2>&1
}
hook_event UserPromptSubmit ',"prompt":"Rename the retry flag"'
hook_event Stop
within "$STUCK_AFTER" grep -q '"p":"liveproj"' "$data/Orlu/activity.txt"
check activity_logs_the_hook_turn grep -q '"q":"Rename the retry flag"' "$data/Orlu/activity.txt"
shot_window activity-after
check open_activity_page_draws_the_finished_turn content_reads activity-after "retry flag"

# A click on an option: "Large" on the Appearance page grows the island at once.
page 1
before=$(island_height)
for attempt in 1 2 3; do
    click_at 709 257
    within 5 setting_is size large && break # a first click can go to the window's activation
done
check size_option_writes_settings_txt within "$STUCK_AFTER" setting_is size large
check island_follows_the_size_at_once within "$STUCK_AFTER" taller_than "$before"
shot_window appearance-large
# A switch, clicked at its drawn place: "Hide in full screen" on the General page.
page 0
click_at 774 550
check switch_click_writes_settings_txt within "$STUCK_AFTER" setting_is game_mode 0

# Search across pages, typed on the keyboard after a click on an empty spot (which only
# gives the window the keyboard).
page 0
click_at 500 620; sleep 0.3
xdotool type --delay 60 notch; sleep 1.2
shot_window search-notch
check search_shows_results_header reads search-notch "Results from every section"
check search_finds_rows_of_another_page content_reads search-notch "Appearance"

# Escape: the search text, then the focus, then the window.
xdotool key Escape; sleep 0.8
shot_window escape-1
check escape_clears_the_search reads escape-1 "startup and how Orlu" # General's subtitle (Tesseract may drop its comma)
xdotool key Escape; sleep 0.5
check escape_unfocuses_before_closing [ "$(count)" = 1 ]
xdotool key Escape
check third_escape_closes_the_window within "$STUCK_AFTER" count_is 0

# A preview button: the System HUD page's Volume row posts its id to the island.
"$WINE" "$DRIVER" open 11 >/dev/null 2>&1; sleep 1.5
click_at 500 640; sleep 0.4 # an empty spot: the new window takes the pointer
volume_huds=$(huds)
click_at 697 218
check preview_shows_the_volume_hud within "$STUCK_AFTER" more_huds_than "$volume_huds"

# The Claude Code page: Connect installs the hooks, Disconnect takes them out again.
page 5
shot_window claude-before
check claude_page_says_not_connected content_reads claude-before "Not connected"
click_at 754 426
has_hook() { grep -q -- '--hook' "$profile/.claude/settings.json"; }
within "$STUCK_AFTER" has_hook
shot_window claude-connected
cp "$profile/.claude/settings.json" "$work/connected.json"
check connect_installs_the_hook grep -q -- '--hook' "$work/connected.json"
check connect_keeps_the_users_own_hook grep -q 'notify-send done' "$work/connected.json"
check connect_keeps_a_backup [ -f "$profile/.claude/settings.json.orlu-backup" ]
check claude_page_says_connected content_reads claude-connected "Disconnect"
click_at 754 426
lost_hook() { ! has_hook; }
within "$STUCK_AFTER" lost_hook
cp "$profile/.claude/settings.json" "$work/disconnected.json"
# The same file taken apart by --disconnect in a second profile.
mkdir -p "$work/profile2/.claude"
cp "$work/connected.json" "$work/profile2/.claude/settings.json"
"$WINE" "$WITH_ENV" "USERPROFILE=$(win "$work/profile2")" "APPDATA=$(win "$data")" \
    "CODEX_HOME=$(win "$codex")" -- "$(win "$ORLU")" --disconnect >/dev/null 2>&1
check disconnect_matches_the_command_line cmp -s "$work/disconnected.json" "$work/profile2/.claude/settings.json"
check disconnect_removes_the_hook sh -c "! grep -q -- '--hook' '$work/disconnected.json'"

# The Claude Code page's card: no limits before a usage report; the status line's report
# shows on the open window at once.
page 5
shot_window claude-card-before
check claude_card_waits_for_a_report card_limits_read claude-card-before "next answer"
cat >"$work/status.json" <<'JSON'
{"session_id":"s1","model":{"id":"claude-opus","display_name":"Opus"},"context_window":{"used_percentage":21},"rate_limits":{"five_hour":{"used_percentage":37,"resets_at":4102444800},"seven_day":{"used_percentage":12,"resets_at":4102444800}}}
JSON
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$(win "$ORLU")" --status <"$work/status.json" >/dev/null 2>&1
within "$STUCK_AFTER" grep -q 'agent event Usage' "$events"
shot_window claude-card-limits
check claude_card_shows_the_five_hour_limit card_limits_read claude-card-limits "5-hour limit"
check claude_card_shows_the_reported_use card_limits_read claude-card-limits "37%"
check claude_card_shows_the_weekly_limit card_limits_read claude-card-limits "This week"

cp "$events" "$shots/events.log" 2>/dev/null
exit 0
