#!/usr/bin/env bash
# The running orlu.exe draws the collapsed island at the top centre of the screen: a
# screenshot of the root window over a light backdrop shows the black body with the face's
# eyes, and the backdrop right around it. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
work=$(mktemp -d /tmp/orlu-render.XXXXXX)
trap 'rm -rf "$work"' EXIT


"$WINE" "$PROBE" backdrop 60000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$ORLU" >"$work/orlu.out" 2>"$work/orlu.err" &
orlu=$!

shot=$RESULTS/island-screen.png
# The screen's top band around its centre, one "x y r g b" line per pixel.
take_shot() {
    import -window root "$shot" 2>/dev/null || return 1
    local width cx
    width=$(identify -format '%w' "$shot")
    cx=$((width / 2))
    convert "$shot" -crop 400x70+$((cx - 200))+0 +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { print $1, $2, $3, $4, $5 }' >"$work/pixels.txt"
}
pixel() { awk -v x="$1" -v y="$2" '$1 == x && $2 == y { print $3, $4, $5 }' "$work/pixels.txt"; }
is_black() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-255}" -lt 16 ] && [ "${g:-255}" -lt 16 ] && [ "${b:-255}" -lt 16 ]; }
is_backdrop() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -eq 200 ] && [ "${g:-0}" -eq 205 ] && [ "${b:-0}" -eq 215 ]; }
is_bright() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 150 ] && [ "${g:-0}" -gt 150 ] && [ "${b:-0}" -gt 150 ]; }
# Once the window shows, screenshots until the backdrop shows and the first frames have
# trimmed the window to the island (its body at the centre, the backdrop right below it),
# for up to $STUCK_AFTER s on a busy machine; the checks read the last one.
drawn() { take_shot && is_black 200 30 && is_backdrop 200 45 && is_backdrop 10 17; }
wait_island_shown
within "$STUCK_AFTER" drawn
check screenshot_taken [ -s "$shot" ]

# Crop coordinates: the layout's x = 270 is the screen's centre, i.e. x = 200 here.
check body_black_below_the_eyes is_black 200 30
check body_black_at_the_top_centre is_black 200 2
check body_black_in_the_left_wing is_black 160 17
check body_black_in_the_right_wing is_black 240 17
check left_eye_bright is_bright 192 17
check right_eye_bright is_bright 209 17
check backdrop_below_the_island is_backdrop 200 45
check backdrop_beside_the_island is_backdrop 10 17
check backdrop_beside_the_island_right is_backdrop 390 17
# The body is one piece: a full black row across its middle, between the shoulders.
check body_row_unbroken bash -c "awk '\$2 == 31 && \$1 >= 170 && \$1 <= 230 && (\$3 > 16 || \$4 > 16 || \$5 > 16) { bad = 1 } END { exit bad }' '$work/pixels.txt'"

"$WINE" "$PROBE" close 15000 >/dev/null 2>&1
wait "$orlu" 2>/dev/null
kill "$backdrop" 2>/dev/null
wait "$backdrop" 2>/dev/null
exit 0
