#!/usr/bin/env bash
# Wall time of the hook children as whole processes under Wine: "--hook" with a PreToolUse
# event against the fake island, "--hook" and "--status" with no island, "--status" against
# the fake island, and a permission the fake island answers at once, beside a Windows
# program that does nothing. Prints the median of RUNS runs (default 40) and the ratio to
# the trivial program. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
RUNS=${RUNS:-40}
PROGRAMS=$BUILD_DIR/windows/programs
for program in fake_island hooks_trivial_winbench hooks_find_window_winbench; do
    [ -f "$PROGRAMS/$program.exe" ] || { say "missing $PROGRAMS/$program.exe; run scripts/build"; exit 1; }
done
WORK=$(mktemp -d)
ISLAND_PID=""
cleanup() {
    [ -n "$ISLAND_PID" ] && { kill "$ISLAND_PID" 2>/dev/null; wait "$ISLAND_PID" 2>/dev/null; }
    rm -rf "$WORK"
    stop_wine
    stop_display
}
start_display || exit 1
trap cleanup EXIT

printf '{"hook_event_name":"PreToolUse","session_id":"bench","cwd":"C:\\\\work","tool_name":"Bash","tool_input":{"command":"cargo build --release","description":"Build"}}' >"$WORK/pre.json"
printf '{"session_id":"bench","model":{"display_name":"Opus"},"context_window":{"used_percentage":41.2},"rate_limits":{"five_hour":{"used_percentage":12.5,"resets_at":1700000000},"seven_day":{"used_percentage":40,"resets_at":1700500000}}}' >"$WORK/status.json"

# Runs the cases in turn, RUNS rounds, so that a busy machine slows them alike; prints
# "label median_ms" per case. Each case: "label|input|program args...".
medians() {
    local -A times=()
    local case label input command start round
    for case in "$@"; do # warm
        IFS='|' read -r label input command <<<"$case"
        "$WINE" $command <"$input" >/dev/null 2>&1
    done
    for ((round = 0; round < RUNS; round++)); do
        for case in "$@"; do
            IFS='|' read -r label input command <<<"$case"
            start=$(date +%s%N)
            "$WINE" $command <"$input" >/dev/null 2>&1
            times[$label]+="$(( ($(date +%s%N) - start) / 1000 )) "
        done
    done
    for case in "$@"; do
        label=${case%%|*}
        printf '%s\n' ${times[$label]} | sort -n | awk -v label="$label" '{ t[NR] = $1 } END {
            m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "%s %.1f\n", label, m / 1000 }'
    done
}

report() { # lines of "label ms"; the first is the baseline
    local base=""
    while read -r label ms; do
        [ -n "$base" ] || base=$ms
        awk -v l="$label" -v m="$ms" -v b="$base" 'BEGIN { printf "  %-20s %8.1f  x%.2f\n", l, m, m / b }'
    done
}

TRIVIAL="trivial|/dev/null|$PROGRAMS/hooks_trivial_winbench.exe"
# What any child that sends an event pays: a program that only looks for the island's
# window (user32 and the window-station connection).
FIND_WINDOW="find_window_only|/dev/null|$PROGRAMS/hooks_find_window_winbench.exe"
"$WINE" "$PROGRAMS/hooks_trivial_winbench.exe" >/dev/null 2>&1 # start the wineserver
echo "median wall time of $RUNS runs under Wine (ms), and the ratio to a trivial program:"
echo " no island running:"
medians "$TRIVIAL" "hook_no_island|$WORK/pre.json|$BUILD_DIR/windows/orlu.exe --hook" \
    "status_no_island|$WORK/status.json|$BUILD_DIR/windows/orlu.exe --status" | report

# A child talks only to an island that runs its own executable: the fake island is started
# from the child's path, and the real program is put back in its place once it runs.
BIN=$WORK/bin
mkdir -p "$BIN"
cp "$BUILD_DIR/windows/orlu.exe" "$BIN/orlu.exe"
start_fake_island() { # steps for each answered event...
    [ -n "$ISLAND_PID" ] && { kill "$ISLAND_PID" 2>/dev/null; wait "$ISLAND_PID" 2>/dev/null; }
    rm -f "$WORK/ready.txt"; : >"$WORK/log.txt"
    local args=() step
    for step in "$@"; do args+=(--then "$step"); done
    mv "$BIN/orlu.exe" "$BIN/orlu.real"; cp "$PROGRAMS/fake_island.exe" "$BIN/orlu.exe"
    "$WINE" "$BIN/orlu.exe" --log "Z:${WORK//\//\\}\\log.txt" --ready "Z:${WORK//\//\\}\\ready.txt" \
        --lifetime 600000 "${args[@]}" >/dev/null 2>&1 &
    ISLAND_PID=$!
    for _ in $(seq 100); do [ -s "$WORK/ready.txt" ] && break; sleep 0.1; done
    mv "$BIN/orlu.exe" "$BIN/fake-island-$RANDOM.exe"; mv "$BIN/orlu.real" "$BIN/orlu.exe"
}
start_fake_island
echo " with the fake island:"
medians "$TRIVIAL" "$FIND_WINDOW" "hook_pre_tool_use|$WORK/pre.json|$BIN/orlu.exe --hook" \
    "status|$WORK/status.json|$BIN/orlu.exe --status" | report
events=$(wc -l <"$WORK/log.txt")
echo "  (the fake island received $events events)"

# A permission the island answers at once: the child waits for the answer and prints it.
printf '{"hook_event_name":"PermissionRequest","session_id":"bench","cwd":"C:\\\\work","tool_name":"Bash","tool_input":{"command":"rm -rf build"}}' >"$WORK/permission.json"
start_fake_island 'answer:{"d":"allow"}'
echo " with the fake island answering the permission:"
medians "$TRIVIAL" "$FIND_WINDOW" "hook_permission|$WORK/permission.json|$BIN/orlu.exe --hook" | report
