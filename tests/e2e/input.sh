#!/usr/bin/env bash
# The island as a person uses it, under Wine on the virtual display: hover opens it and
# leaving collapses it, Ctrl+Alt+T toggles, Ctrl+Alt+H tucks it away and back, the page
# strip changes page, WM_COPYDATA is answered by its tags and sizes, the autostart command
# writes and removes the Run value, and the tray menu's Quit ends the process with 0.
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
settle() { sleep 1.2; }
events=$work/events.log
logged() { grep -q "$1" "$events"; }

export ORLU_EVENTLOG="Z:$events"
export ORLU_COMMAND_MESSAGES=1 # the driver posts command codes as WM_COMMAND
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 500
sleep 1.5
collapsed=$(height)
check island_starts_collapsed [ -n "$collapsed" ]

# The surface is centred on the screen's top edge: island x = screen x - 690 at scale 1.
shot hover-before
point_at 960 12
settle
shot hover-after
check hover_opens [ "$(height)" -gt "$collapsed" ]

shot leave-before
xdotool mousemove 960 600
settle
shot leave-after
check leave_collapses [ "$(height)" = "$collapsed" ]

shot toggle-open-before
"$WINE" "$PROBE" hotkey 1
settle
shot toggle-open-after
check ctrl_alt_t_opens [ "$(height)" -gt "$collapsed" ]
"$WINE" "$PROBE" hotkey 1
settle
shot toggle-close-after
check ctrl_alt_t_closes [ "$(height)" = "$collapsed" ]

shot tuck-before
"$WINE" "$PROBE" hotkey 2
settle
shot tuck-after
check ctrl_alt_h_tucks_to_the_pill [ "$(height)" -lt "$collapsed" ]
"$WINE" "$PROBE" hotkey 2
settle
shot untuck-after
check ctrl_alt_h_brings_it_back [ "$(height)" = "$collapsed" ]

# Open on hover, bring the strip up from the bottom band, click the third page's cell
# (nine pages: cell 2 spans island x 183.5..210.5, y 168..192).
shot page-strip-before
point_at 960 12
settle
xdotool mousemove 960 171
sleep 0.8
xdotool mousemove 887 172
sleep 0.4
xdotool click 1
sleep 0.8
shot page-strip-after
check page_strip_changes_page logged ' page 2$'
xdotool mousemove 960 600
settle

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
"$WINE" "$DRIVER" command 105; sleep 0.6; run_value
check autostart_writes_run_value [ "$(value_of present)" = 1 -a "$(value_of type)" = REG_SZ ]
check autostart_value_is_quoted_path [ "$(value_of value)" = "\"$exe_path\"" ]
"$WINE" "$DRIVER" command 105; sleep 0.6; run_value
check autostart_removes_run_value [ "$(value_of present)" = 0 ]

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
for i in $(seq 1 75); do kill -0 "$island" 2>/dev/null || { ended=1; break; }; sleep 0.2; done
rc=1
if [ -n "$ended" ]; then wait "$island"; rc=$?; island=""; fi
shot tray-quit-after
check tray_quit_exits_0 [ "$rc" = 0 ]
check quit_tears_down_in_order logged 'drop_app resources leaked=0$'
cp "$events" "$shots/events.log" 2>/dev/null
exit 0
