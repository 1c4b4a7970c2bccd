#!/usr/bin/env bash
# The face keeps blinking after the tray menu: a blink that comes due while the menu's
# modal loop holds the island is retried, not lost. The collapsed island with nothing else
# moving draws only the blinks' frames, so the frame log's lines count them. Prints
# PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
work=$(mktemp -d /tmp/orlu-blink.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

frames=$work/frames.log
blink_frames() { wc -l <"$frames" 2>/dev/null || echo 0; }

export ORLU_FRAMELOG="Z:$frames"
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 600
sleep 3 # start-up's frames are done
started=$(blink_frames)
sleep 7 # a blink comes at most 6.8 s after the last
before=$(blink_frames)
check face_blinks_at_rest [ "${before:-0}" -gt "${started:-0}" ]

# The tray menu's modal loop holds the island for longer than the longest blink pause.
"$WINE" "$DRIVER" tray >"$work/tray.txt"
check tray_menu_opens grep -q '^menu=[0-9]' "$work/tray.txt"
sleep 8
during=$(blink_frames)
xdotool mousemove 1500 800 click 1 # a click outside the menu closes it
sleep 0.5
xdotool mousemove 700 600
sleep 8
after=$(blink_frames)
echo "blink frames: $before before the menu, $during with it open, $after after it"
check face_blinks_again_after_the_menu [ "${after:-0}" -gt "${during:-0}" ]
exit 0
