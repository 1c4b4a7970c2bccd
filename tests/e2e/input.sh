#!/usr/bin/env bash
# The island as a person uses it, under Wine on the virtual display: hover opens it and
# leaving collapses it, Ctrl+Alt+T toggles, Ctrl+Alt+H tucks it away and back, the page
# strip changes page, the first click on the Ask box after the settings window was open
# keeps the keyboard, one jump of the pointer back onto the island opens it, WM_COPYDATA
# is answered by its tags and sizes, the autostart command writes and removes the Run
# value, and the tray menu's Quit ends the process with 0 and brings no window to the front.
# Screenshots before and after each step go to $RESULTS/input/. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
shots=$RESULTS/input
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-input.XXXXXX)
backdrop=""
island=""
cleanup() {
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
height() { "$WINE" "$PROBE" info 2>/dev/null | grep '^height=' | cut -d= -f2 | tr -d '\r'; }
# Wine reads the pointer from X motion; a move that lands where the pointer is already
# sends nothing, so every move goes by way of a point off the island.
point_at() { xdotool mousemove 700 500; sleep 0.2; xdotool mousemove "$1" "$2"; }
events=$work/events.log
logged() { grep -q "$1" "$events"; }
# The island's height against the collapsed one; checks wait for it (up to $STUCK_AFTER s), as a busy
# machine opens and closes the island over more time.
open_now() { [ "$(height)" -gt "$collapsed" ]; }
at_rest() { [ "$(height)" = "$collapsed" ]; }
tucked_now() { [ "$(height)" -lt "$collapsed" ]; }

export ORLU_EVENTLOG="Z:$events"
export ORLU_COMMAND_MESSAGES=1 # the driver posts command codes as WM_COMMAND
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 500
collapsed=$(steady_height)
check island_starts_collapsed [ -n "$collapsed" ]

# The surface is centred on the screen's top edge: island x = screen x - 690 at scale 1.
shot hover-before
point_at 960 12
check hover_opens within "$STUCK_AFTER" open_now
shot hover-after

shot leave-before
xdotool mousemove 960 600
check leave_collapses within "$STUCK_AFTER" at_rest
shot leave-after

shot toggle-open-before
"$WINE" "$PROBE" hotkey 1
check ctrl_alt_t_opens within "$STUCK_AFTER" open_now
shot toggle-open-after
"$WINE" "$PROBE" hotkey 1
check ctrl_alt_t_closes within "$STUCK_AFTER" at_rest
shot toggle-close-after

shot tuck-before
"$WINE" "$PROBE" hotkey 2
check ctrl_alt_h_tucks_to_the_pill within "$STUCK_AFTER" tucked_now
shot tuck-after
"$WINE" "$PROBE" hotkey 2
check ctrl_alt_h_brings_it_back within "$STUCK_AFTER" at_rest
shot untuck-after

# Open on hover, bring the strip up from the bottom band, click the third page's cell
# (nine pages: cell 2 spans island x 183.5..210.5, y 168..192). A busy machine may bring the
# strip up later than the click: the click is tried again until the page changes.
shot page-strip-before
point_at 960 12
within "$STUCK_AFTER" open_now
for attempt in 1 2 3; do
    xdotool mousemove 960 171
    sleep 0.8
    xdotool mousemove 887 172
    sleep 0.4
    xdotool click 1
    within 5 logged ' page 2$' && break
done
shot page-strip-after
check page_strip_changes_page within "$STUCK_AFTER" logged ' page 2$'
xdotool mousemove 960 600
within "$STUCK_AFTER" at_rest

# After the settings window has had the keyboard and is closed again, the first click on
# the Ask box takes the keyboard and keeps it: the typed sum shows its answer. The island
# opens by hover, the strip's Ask cell (island x 210.5..237.5) and its Settings cell
# (383.5..410.5) are clicked, and the box spans island x 98..442, y 38..70.
settings_shown() { xdotool search --onlyvisible --name '^Orlu Settings$' >/dev/null 2>&1; }
settings_gone() { ! settings_shown; }
# Click a cell of the page strip, bringing the strip up first; tried again until it acts.
click_strip() { # screen x, then a condition that says the click acted
    local x=$1; shift
    for attempt in 1 2 3; do
        xdotool mousemove 960 171; sleep 0.8
        xdotool mousemove "$x" 180; sleep 0.4
        xdotool click 1
        within 5 "$@" && return 0
    done
    return 1
}
# The island's part of the screen, inverted so that dim text turns dark on white, enlarged,
# and read by one Tesseract thread; spaces are left out, as Tesseract runs words together.
island_reads() { # shot name, text
    import -window root "$shots/$1.png" 2>/dev/null
    convert "$shots/$1.png" -crop 540x190+690+0 +repage -colorspace Gray -negate -level 60%,100% -resize 250% \
        "$work/read.png" 2>/dev/null
    OMP_THREAD_LIMIT=1 tesseract "$work/read.png" - 2>/dev/null | tr -d ' \n' | tee "$shots/$1.txt" | grep -qF -- "$2"
}
point_at 960 12
within "$STUCK_AFTER" open_now
click_strip 1087 settings_shown
check settings_window_opens_from_the_strip settings_shown
xdotool key Escape
check escape_closes_the_settings_window within "$STUCK_AFTER" settings_gone
point_at 960 12
within "$STUCK_AFTER" open_now
click_strip 914 logged ' page 3$'
check strip_goes_to_the_ask_page logged ' page 3$'
xdotool mousemove 959 54; sleep 0.2
xdotool mousemove 960 54; sleep 0.4
xdotool click 1
check first_click_focuses_the_ask_box within 10 logged 'ask focus'
xdotool type --delay 60 '12*(3+4)'
check first_click_keeps_the_keyboard within "$STUCK_AFTER" island_reads ask-first-click 84
echo "read: $(cat "$shots/ask-first-click.txt" 2>/dev/null)"
xdotool key Escape
xdotool mousemove 960 600
within "$STUCK_AFTER" at_rest

# One jump of the pointer onto the island opens it, even when the pointer left over a window
# that is not Wine's and comes back to the very point where it left: Wine, which sees the
# pointer only over its own windows, reports no motion then. The backdrop goes for this, so
# that the pointer rests on the bare root window.
kill "$backdrop" 2>/dev/null
wait "$backdrop" 2>/dev/null
backdrop=""
root_id=$(($(xwininfo -root | awk '/Window id:/ { print $4 }')))
over_root() { [ "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$root_id" ]; }
point_at 960 12
within "$STUCK_AFTER" open_now
xdotool mousemove 700 500
check pointer_rests_on_the_bare_root within "$STUCK_AFTER" over_root
check leaving_over_the_root_collapses within "$STUCK_AFTER" at_rest
xdotool mousemove 960 12
check one_jump_back_onto_the_island_opens_it within "$STUCK_AFTER" open_now
xdotool mousemove 960 600
within "$STUCK_AFTER" at_rest
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!

answer() { "$WINE" "$DRIVER" copydata "$1" "$2" "$3" | grep '^answer=' | cut -d= -f2 | tr -d '\r'; }
check copydata_event_65535_bytes_true [ "$(answer 0x4F524C55 65535 json)" = TRUE ]
check copydata_event_65536_bytes_false [ "$(answer 0x4F524C55 65536 json)" = FALSE ]
check copydata_event_bad_json_false [ "$(answer 0x4F524C55 100 bad)" = FALSE ]
check copydata_waiting_event_not_taken_false [ "$(answer 0x4F524C55 200 waiting)" = FALSE ]
check copydata_unknown_tag_false [ "$(answer 0x12345678 10 json)" = FALSE ]
check copydata_empty_payload_false [ "$(answer 0x4F524C55 0 json)" = FALSE ]
check copydata_shelf_paths_true [ "$(answer 0x4F524C44 20 bad)" = TRUE ]

run_value() { "$WINE" "$DRIVER" run_value >"$work/run.txt"; }
value_of() { grep "^$1=" "$work/run.txt" | cut -d= -f2- | tr -d '\r'; }
exe_path=$("$WINE" winepath -w "$ORLU" 2>/dev/null | tr -d '\r')
run_value_present() { run_value; [ "$(value_of present)" = "$1" ]; }
"$WINE" "$DRIVER" command 105
within "$STUCK_AFTER" run_value_present 1
check autostart_writes_run_value [ "$(value_of present)" = 1 -a "$(value_of type)" = REG_SZ ]
check autostart_value_is_quoted_path [ "$(value_of value)" = "\"$exe_path\"" ]
"$WINE" "$DRIVER" command 105
check autostart_removes_run_value within "$STUCK_AFTER" run_value_present 0

shot tray-before
"$WINE" "$DRIVER" tray >"$work/tray.txt"
menu=$(grep '^menu=' "$work/tray.txt" | cut -d= -f2 | tr -d '\r')
sleep 0.3
shot tray-menu
check tray_menu_opens [ -n "$menu" -a "$menu" != none ]
IFS=, read -r left top right bottom <<<"$menu"
if [ -n "${bottom:-}" ] && [ "$menu" != none ]; then
    xdotool mousemove $((left + 20)) $((bottom - 8)); sleep 0.3; xdotool click 1 # Quit, the last item
fi
ended=""
gone() { ! kill -0 "$island" 2>/dev/null; }
within "$STUCK_AFTER" gone && ended=1
rc=1
if [ -n "$ended" ]; then wait "$island"; rc=$?; island=""; fi
shot tray-quit-after
check tray_quit_exits_0 [ "$rc" = 0 ]
check quit_tears_down_in_order logged 'drop_app resources leaked=0$'
# Ending, the island brings no other window to the front: Wine would bring up the next
# window below it, here the full-screen backdrop that never takes the keyboard, and an
# island started next would hide behind a full-screen window.
front_window() { "$WINE" "$DRIVER" foreground 2>/dev/null | sed -n 's/^foreground=//p' | tr -d '\r'; }
check quit_brings_no_full_screen_window_to_the_front [ "$(front_window)" != OrluProbeBackdrop ]
cp "$events" "$shots/events.log" 2>/dev/null
exit 0
