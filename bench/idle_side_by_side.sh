#!/usr/bin/env bash
# Idle cost of orlu.exe beside a minimal island of our own (bench/minimal_island_winbench.cpp:
# only what the island's frame pass needs), under the same Wine, prefix and display, one
# after the other: collapsed with the face, collapsed without it, and open at rest.
# For each run, over SECONDS (default 20) after a settling pause:
#   cpu      CPU time of every process of the prefix (orlu or the minimal program, the
#            wineserver and Wine's own services), from /proc/<pid>/task/*/schedstat, as a
#            share of one core; the busiest threads are listed below the table
#   wakes/s  times a thread of those processes was put on a CPU, per second
#   rss, private   the program's resident and private memory (smaps_rollup), MB
# and the ratio orlu / minimal. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
SECONDS_TO_RUN=${1:-20}
SETTLE=${SETTLE:-6}
PROGRAMS=$BUILD_DIR/windows/programs
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe} # ORLU_EXE: another build to compare
MINIMAL=$PROGRAMS/minimal_island_winbench.exe
for program in "$ORLU" "$MINIMAL" "$PROGRAMS/window_probe.exe"; do
    [ -f "$program" ] || { say "missing $program; run scripts/build"; exit 1; }
done
data_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)/Orlu
settings=$data_dir/settings.txt
saved=""
[ -f "$settings" ] && { saved=$(mktemp); cp "$settings" "$saved"; }
restore_settings() { if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi; }
WORK=$(mktemp -d)
trap 'stop_wine; stop_display; restore_settings; rm -rf "$WORK"' EXIT
start_display || exit 1

# Every process whose environment names this prefix.
prefix_pids() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}; pid=${pid%/environ}
        { tr '\0' '\n' <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null && echo "$pid"
    done
}
# One line per thread: "pid/tid name ns_on_cpu timeslices".
thread_times() {
    local pid task
    for pid in $(prefix_pids); do
        for task in /proc/"$pid"/task/*; do
            [ -r "$task/schedstat" ] || continue
            printf '%s/%s %s %s\n' "$pid" "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
                "$(cat "$task/schedstat" 2>/dev/null)"
        done
    done
}
memory_mb() { # pid: "rss private"
    awk '/^Rss:/ { r = $2 } /^Private_(Clean|Dirty):/ { p += $2 } END { printf "%.1f %.1f", r / 1024, p / 1024 }' \
        "/proc/$1/smaps_rollup" 2>/dev/null || echo "0 0"
}
# The pid of the Windows program named (its Linux process is the Wine loader).
program_pid() { pgrep -n -x "${1:0:15}" || true; } # the kernel keeps 15 characters of a name

# measure LABEL PROGRAM_NAME command...: prints "LABEL cpu% wakes/s rss private" to the
# table and its busiest threads to $WORK/threads.
measure() {
    local label=$1 name=$2; shift 2
    "$@" >/dev/null 2>&1 &
    local launcher=$!
    sleep "$SETTLE"
    local pid
    pid=$(program_pid "$name")
    thread_times >"$WORK/before"
    sleep "$SECONDS_TO_RUN"
    thread_times >"$WORK/after"
    local memory
    memory=$(memory_mb "$pid")
    awk -v label="$label" -v t="$SECONDS_TO_RUN" -v memory="$memory" '
        NR == FNR { ns[$1] = $3; slices[$1] = $5; next }
        { d = $3 - ns[$1]; s = $5 - slices[$1]; total += d; wakes += s; if (d > 0) thread[$1 " " $2] = d }
        END {
            printf "%s %.2f %.1f %s\n", label, 100 * total / (t * 1e9), wakes / t, memory
            for (k in thread) printf "%s %s %.3f\n", label, k, 100 * thread[k] / (t * 1e9) > "/dev/stderr"
        }' "$WORK/before" "$WORK/after" 2>>"$WORK/threads"
    if [ "$name" = orlu.exe ]; then
        "$WINE" "$PROGRAMS/window_probe.exe" close 15000 >/dev/null 2>&1
    else
        kill "$pid" 2>/dev/null
    fi
    wait "$launcher" 2>/dev/null
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null
}

"$WINE" "$PROGRAMS/window_probe.exe" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
: >"$WORK/table"
rm -f "$settings"
measure orlu_face orlu.exe "$WINE" "$ORLU" >>"$WORK/table"
measure minimal_face minimal_island_winbench.exe "$WINE" "$MINIMAL" face >>"$WORK/table"
printf 'face=0\n' >"$settings"
measure orlu_noface orlu.exe "$WINE" "$ORLU" >>"$WORK/table"
measure minimal_noface minimal_island_winbench.exe "$WINE" "$MINIMAL" noface >>"$WORK/table"
rm -f "$settings"
measure orlu_open orlu.exe env ORLU_EXPANDED=1 "$WINE" "$ORLU" >>"$WORK/table"
measure minimal_open minimal_island_winbench.exe "$WINE" "$MINIMAL" open >>"$WORK/table"

echo "idle over $SECONDS_TO_RUN s under Wine (every process of the prefix; memory of the program):"
printf '  %-9s %-8s %9s %9s %9s %9s\n' state program "cpu %" "wakes/s" "rss MB" "private"
awk '{ split($1, p, "_"); row[p[2] " " p[1]] = $0 }
    END {
        n = split("face noface open", states, " ")
        for (i = 1; i <= n; i++) {
            s = states[i]; split(row[s " orlu"], o, " "); split(row[s " minimal"], m, " ")
            printf "  %-9s %-8s %9.2f %9.1f %9.1f %9.1f\n", s, "orlu", o[2], o[3], o[4], o[5]
            printf "  %-9s %-8s %9.2f %9.1f %9.1f %9.1f\n", "", "minimal", m[2], m[3], m[4], m[5]
            printf "  %-9s %-8s %9.2f %9.2f %9.2f %9.2f\n", "", "ratio", (m[2] > 0 ? o[2] / m[2] : 0),
                (m[3] > 0 ? o[3] / m[3] : 0), (m[4] > 0 ? o[4] / m[4] : 0), (m[5] > 0 ? o[5] / m[5] : 0)
        }
    }' "$WORK/table"
echo "busiest threads (% of a core):"
sort -k4 -n -r "$WORK/threads" | awk '$4 >= 0.05' | head -n 24 | awk '{ printf "  %-15s %-14s %-16s %6.2f\n", $1, $2, $3, $4 }'
