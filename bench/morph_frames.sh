#!/usr/bin/env bash
# The island's open and close animation under Wine: orlu.exe starts collapsed on the Music
# page with a fake track playing, the pointer opens it by hovering and closes it by leaving,
# CYCLES times, and the frames its ORLU_FRAMELOG gained meanwhile are split into opening
# (the open spring rising, and ringing down from its overshoot), closing (falling) and
# settled frames. For each program it gives
# the median and 90th percentile of the frame's render time, the median step between frames
# and the frame rate that step gives, against the 60 Hz the springs ask for, and the mean
# rate: the frames drawn over the time the phase ran (the frame log counts every frame
# drawn, whatever drew it), which a few long frames lower as much as many slightly late ones. Beside it, in
# the same cycles, the least program of the same work ("least"): the minimal island of our
# own (bench/minimal_island_winbench.cpp "morph") morphing a window between the same sizes
# (MORPH_SIZES, the collapsed and the open island's window at scale 1: 208 56 470 198) at
# 60 Hz, its width and height following the island's own open and expand springs (so that
# its frames have the island's sizes at the same moments), each frame drawn whole.
#   bench/morph_frames.sh [CYCLES]
# ORLU_BEFORE=path/to/orlu.exe adds an older build, the programs alternating cycle by cycle
# so that a machine whose load changes weighs on both alike. KEEP_FRAMES=folder keeps each
# program's frame lines there. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/side_by_side.bash"
CYCLES=${1:-4}
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe}
BEFORE=${ORLU_BEFORE:-}
PROBE=$BUILD_DIR/windows/programs/window_probe.exe
MINIMAL=$BUILD_DIR/windows/programs/minimal_island_winbench.exe
MORPH_SIZES=${MORPH_SIZES:-208 56 470 198}
for program in "$ORLU" "$PROBE" "$MINIMAL" ${BEFORE:+"$BEFORE"}; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
keep_settings # data_dir, settings; restore_settings puts them back
WORK=$(mktemp -d)
cleanup() {
    stop_wine
    stop_display
    restore_settings
    rm -rf "$WORK"
}
trap cleanup EXIT
start_display || exit 1
"$WINE" "$PROBE" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
printf 'pages_off=home,calendar,ask,claude,codex,focus,water,shelf,todo\n' >"$settings"

island_height() { "$WINE" "$PROBE" info 2>/dev/null | tr -d '\r' | sed -n 's/^height=//p'; }
# wait_height OP VALUE: until the window's height compares so (up to 20 s).
wait_height() {
    local h
    for _ in $(seq 1 100); do
        h=$(island_height)
        [ -n "$h" ] && [ "$h" "$1" "$2" ] && return 0
        sleep 0.2
    done
    return 1
}

# cycle PROGRAM EXE: one start, hover-open, leave-close, close; the frame lines to $WORK/PROGRAM.
cycle() {
    local program=$1 exe=$2
    : >"$WORK/frames.log"
    xdotool mousemove 960 700
    ORLU_FAKE_MEDIA="Paper Lanterns|The Example Band|213" ORLU_FRAMELOG="Z:$WORK/frames.log" \
        "$WINE" "$exe" >/dev/null 2>&1 &
    local launcher=$!
    wait_height -gt 0 || say "morph_frames: $program did not show"
    sleep 3
    local collapsed
    collapsed=$(island_height)
    : >"$WORK/frames.log"
    xdotool mousemove 700 500; sleep 0.2; xdotool mousemove 960 12
    wait_height -gt $((collapsed + 100)) || say "morph_frames: $program did not open"
    sleep 2.5
    local open
    open=$(island_height)
    xdotool mousemove 960 700
    wait_height -lt $((open - 100)) || say "morph_frames: $program did not close"
    sleep 1.5
    sleep 1.5
    cat "$WORK/frames.log" >>"$WORK/$program"
    [ -n "${KEEP_FRAMES:-}" ] && cp "$WORK/$program" "$KEEP_FRAMES/$program.frames"
    "$WINE" "$PROBE" close 15000 >/dev/null 2>&1
    wait "$launcher" 2>/dev/null
}

# least_cycle: one open and close of the least program (it ends by itself).
least_cycle() {
    : >"$WORK/frames.log"
    # shellcheck disable=SC2086 # the sizes are four arguments
    ORLU_FRAMELOG="Z:$WORK/frames.log" "$WINE" "$MINIMAL" morph $MORPH_SIZES >/dev/null 2>&1
    cat "$WORK/frames.log" >>"$WORK/least"
    [ -n "${KEEP_FRAMES:-}" ] && cp "$WORK/least" "$KEEP_FRAMES/least.frames"
}

programs="orlu least${BEFORE:+ before}"
for program in $programs; do : >"$WORK/$program"; done
for round in $(seq 1 "$CYCLES"); do
    cycle orlu "$ORLU"
    least_cycle
    [ -n "$BEFORE" ] && cycle before "$BEFORE"
    say "morph_frames: cycle $round of $CYCLES done (load $(cut -d' ' -f1-3 /proc/loadavg))"
done

echo "open and close animation under Wine over $CYCLES cycles (frames of ORLU_FRAMELOG: step, render ms,"
echo "open and expand positions; load average $(cut -d' ' -f1-3 /proc/loadavg) at the end, on $(nproc) cores):"
printf '  %-8s %-8s %7s %10s %10s %10s %9s %9s\n' program phase frames "render p50" "render p90" "step p50" "frames/s" "mean f/s"
for program in $programs; do
    # A frame opens while the open spring (third field) rises, and while it rings down from
    # its overshoot past 1 after rising; it closes while the spring falls below 1, and while
    # it rings back up from past 0 after falling. A frame in which the spring stays put is
    # settled, and leaves the direction as it was: the spring stands still for a frame at
    # the turn of its overshoot, and the ring-down after it is still the open's.
    tr -d '\r' <"$WORK/$program" | awk -v program="$program" '
        function sorted(list, n,   i, j, x) {
            for (i = 2; i <= n; i++) { x = list[i]; for (j = i - 1; j >= 1 && list[j] > x; j--) list[j + 1] = list[j]; list[j + 1] = x }
        }
        function at(list, n, q) { return n ? list[int((n - 1) * q) + 1] : 0 }
        NF >= 4 {
            phase = "settled"
            if (seen && $3 > last + 1e-4) phase = ($3 < 0.001 && moving == "closing") ? "closing" : "opening"
            else if (seen && $3 < last - 1e-4) phase = ($3 >= 0.999 && moving == "opening") ? "opening" : "closing"
            if (phase != "settled") moving = phase
            last = $3; seen = 1
            n[phase]++; render[phase, n[phase]] = $2; step[phase, n[phase]] = $1
            # The time a phase runs: the steps of its frames that follow one of the same phase
            # (the step into the first frame of a phase may span the pause before it).
            if (phase == previous) { span[phase] += $1; spanned[phase]++ }
            previous = phase
        }
        END {
            split("opening closing", phases, " ")
            for (p = 1; p <= 2; p++) {
                ph = phases[p]; c = n[ph] + 0
                delete r; delete s
                for (i = 1; i <= c; i++) { r[i] = render[ph, i]; s[i] = step[ph, i] }
                sorted(r, c); sorted(s, c)
                printf "  %-8s %-8s %7d %10.2f %10.2f %10.2f %9.1f %9.1f\n", program, ph, c, at(r, c, 0.5), at(r, c, 0.9),
                    at(s, c, 0.5), (at(s, c, 0.5) > 0 ? 1000 / at(s, c, 0.5) : 0),
                    (span[ph] > 0 ? 1000 * spanned[ph] / span[ph] : 0)
            }
        }'
done
