#!/usr/bin/env bash
# The face keeps blinking after the tray menu: a blink that comes due while the menu's
# modal loop holds the island is retried, not lost. The collapsed island with nothing else
# moving draws only the blinks' frames, so the frame log's lines count them. The open
# Claude Code page with no session keeps its sleeping buddy moving and the rest still.
# Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
work=$(mktemp -d /tmp/orlu-blink.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    [ -n "$island" ] && kill "$island" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

frames=$work/frames.log
blink_frames() { wc -l <"$frames" 2>/dev/null || echo 0; }
more_frames_than() { [ "$(blink_frames)" -gt "${1:-0}" ]; }

events=$work/events.log
export ORLU_FRAMELOG="Z:$frames" ORLU_EVENTLOG="Z:$events"
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 600
within "$STUCK_AFTER" last_frame_event_ends_a_run "$events" # start-up's frames are done
started=$(blink_frames)
# A blink comes at most 6.8 s after the last; a busy machine draws it later.
check face_blinks_at_rest within "$STUCK_AFTER" more_frames_than "$started"
before=$(blink_frames)

# The tray menu's modal loop holds the island for longer than the longest blink pause.
"$WINE" "$DRIVER" tray >"$work/tray.txt"
check tray_menu_opens grep -q '^menu=[0-9]' "$work/tray.txt"
sleep 8
during=$(blink_frames)
xdotool mousemove 1500 800 click 1 # a click outside the menu closes it
sleep 0.5
xdotool mousemove 700 600
check face_blinks_again_after_the_menu within "$STUCK_AFTER" more_frames_than "$during"
after=$(blink_frames)
echo "blink frames: $before before the menu, $during with it open, $after after it"

# The open Claude Code page without a session: the buddy sleeps (its letters rise) while
# the texts beside it stay as they are. Screen pixels: the island's units + 690.
"$WINE" "$PROBE" close 5000 >/dev/null 2>&1
wait "$island" 2>/dev/null
mkdir -p "$work/appdata/Orlu"
printf 'pages_off=music,home,calendar,ask,codex,focus,water,shelf,todo\n' >"$work/appdata/Orlu/settings.txt"
unset ORLU_FRAMELOG ORLU_EVENTLOG
ORLU_EXPANDED=1 "$WINE" "$ORLU_BUILD/windows/programs/with_env.exe" "APPDATA=Z:${work//\//\\}\\appdata" -- \
    "Z:${ORLU//\//\\}" >"$work/orlu2.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 1100 700
region() { import -window root -crop "$1" rgb:- 2>/dev/null | md5sum; } # WxH+X+Y
buddy=96x96+772+44 texts=250x50+870+60
orange_pixels() {
    import -window root "$work/claude.png" 2>/dev/null
    convert "$work/claude.png" -crop $buddy -fx 'r>0.75 && g>0.3 && g<0.6 && b<0.45 ? 1 : 0' -format '%[fx:mean*w*h]' info: 2>/dev/null
}
# The island opens over several frames, later on a busy machine: first the buddy shows and
# the texts hold still, then the buddy and the texts are compared over 0.45 s.
drawn_and_still() {
    orange=$(orange_pixels)
    [ "${orange%.*}" -gt 100 ] 2>/dev/null || return 1
    local a; a=$(region $texts); sleep 0.45; [ "$(region $texts)" = "$a" ]
}
orange=0
within "$STUCK_AFTER" drawn_and_still
# One pair 0.45 s apart in which the buddy moved (a busy machine can skip its frames a while).
sample_pair() {
    buddy_a=$(region $buddy) texts_a=$(region $texts)
    sleep 0.45
    buddy_b=$(region $buddy) texts_b=$(region $texts)
    [ "$buddy_a" != "$buddy_b" ]
}
within "$STUCK_AFTER" sample_pair
check sleeping_buddy_moves [ "$buddy_a" != "$buddy_b" ]
check sleeping_buddy_is_drawn [ "${orange%.*}" -gt 100 ]
check page_beside_the_buddy_stays_still [ "$texts_a" = "$texts_b" ]
exit 0
