#!/usr/bin/env bash
# The island's frame path state by state, beside the least program of each, in one run:
#   open, close   hover-open and leave-close (bench/morph_frames.sh): the render p50 of the
#                 island's morph frames over the least morph of the same sizes, and the
#                 frames/s of both by the median step
#   mascot        Claude Code's sleeping buddy: render p50 of its frames over a box of its size
#   home, ask     the once-a-second frames of Home and of Ask at rest: render p50 over the
#                 least box of the same size at the same period
#   water         Water at rest: the CPU of the prefix over an idle open window
#   equaliser     collapsed with a track playing and no level (under Wine no meter gives one):
#                 the CPU of the prefix over the idle pill that only blinks
# (bench/open_pages_side_by_side.sh for the last five), with the machine's load before and
# after. Each part prints its own table first; the summary follows.
#   bench/frame_states.sh [SECONDS] [ROUNDS] [CYCLES]
# Build first (scripts/build).
set -uo pipefail
here=$(dirname "$0")
SECONDS_TO_RUN=${1:-15}
ROUNDS=${2:-3}
CYCLES=${3:-4}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

load_before=$(uptime)
STATES="mascot home ask water equaliser" bash "$here/open_pages_side_by_side.sh" "$SECONDS_TO_RUN" "$ROUNDS" |
    tee "$WORK/pages"
bash "$here/morph_frames.sh" "$CYCLES" | tee "$WORK/morph"
load_after=$(uptime)

echo
echo "frame states side by side (orlu / least program, medians):"
awk '
    # morph_frames.sh: "  PROGRAM PHASE frames p50 p90 step f/s mean"
    FILENAME ~ /morph$/ && ($1 == "orlu" || $1 == "least") && ($2 == "opening" || $2 == "closing") {
        render[$1 " " $2] = $4; fps[$1 " " $2] = $7; next
    }
    # report_runs: a state line, then the minimal line, then the ratio line.
    FILENAME ~ /pages$/ && NF == 8 && $2 == "orlu" { state = $1; cpu["orlu " state] = $3; ms["orlu " state] = $8; next }
    FILENAME ~ /pages$/ && NF == 7 && $1 == "minimal" && state != "" { cpu["least " state] = $2; ms["least " state] = $7; next }
    function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "n/a" }
    END {
        printf "  %-34s %12s %12s %8s %8s\n", "state", "orlu", "least", "ratio", "target"
        split("opening closing", phases, " ")
        for (p = 1; p <= 2; p++) {
            ph = phases[p]
            printf "  %-34s %9.2f ms %9.2f ms %8s %8s\n", (ph == "opening" ? "open" : "close") " render p50",
                render["orlu " ph], render["least " ph], ratio(render["orlu " ph], render["least " ph]), "1.25x"
            printf "  %-34s %8.1f f/s %8.1f f/s %8s %8s\n", (ph == "opening" ? "open" : "close") " frames/s (median step)",
                fps["orlu " ph], fps["least " ph], ratio(fps["orlu " ph], fps["least " ph]), "1.00x"
        }
        n = split("mascot|sleeping mascot render p50|1.3x;home|Home once-a-second render p50|1.5x;ask|Ask once-a-second render p50|1.5x", rows, ";")
        for (r = 1; r <= n; r++) {
            split(rows[r], f, "|")
            printf "  %-34s %9.2f ms %9.2f ms %8s %8s\n", f[2], ms["orlu " f[1]], ms["least " f[1]],
                ratio(ms["orlu " f[1]], ms["least " f[1]]), f[3]
        }
        n = split("water|Water at rest, cpu|1.2x;equaliser|collapsed, track, no level, cpu|1.2x", rows, ";")
        for (r = 1; r <= n; r++) {
            split(rows[r], f, "|")
            printf "  %-34s %10.2f %% %10.2f %% %8s %8s\n", f[2], cpu["orlu " f[1]], cpu["least " f[1]],
                ratio(cpu["orlu " f[1]], cpu["least " f[1]]), f[3]
        }
    }' "$WORK/morph" "$WORK/pages"
echo "load before: $load_before"
echo "load after:  $load_after"
