#!/usr/bin/env bash
# Idle cost of orlu.exe beside a minimal island of our own (bench/minimal_island_winbench.cpp:
# only what the island's frame pass needs), under the same Wine, prefix and display:
# collapsed with the face, collapsed without it, and open at rest.
#   bench/idle_side_by_side.sh [SECONDS] [ROUNDS]
# Each round runs every case once, the programs alternating (orlu, minimal, orlu, ...), so a
# machine whose load changes meanwhile weighs on both alike; the table gives the median of
# the rounds. ORLU_BEFORE=path/to/orlu.exe adds an older build as a third program in the
# same rounds. For each run, over SECONDS (default 20) after a settling pause (SETTLE, 6 s):
#   cpu      CPU time of every process of the prefix (the program, the wineserver and
#            Wine's own services), from /proc/<pid>/task/*/schedstat, as a share of one core
#   wakes/s  times a thread of those processes was put on a CPU, per second
#   rss, private   the program's resident and private memory (smaps_rollup), MB
# then the ratio orlu / minimal, and per thread (named "process:thread"; the island names
# its own threads) the median CPU share and wakes per second of each program.
# OPEN_PAGE (default music, the first page) is the page the open island shows. Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
SECONDS_TO_RUN=${1:-20}
ROUNDS=${2:-3}
SETTLE=${SETTLE:-6}
OPEN_PAGE=${OPEN_PAGE:-music}
PROGRAMS=$BUILD_DIR/windows/programs
ORLU=${ORLU_EXE:-$BUILD_DIR/windows/orlu.exe} # ORLU_EXE: another build to measure
BEFORE=${ORLU_BEFORE:-}
MINIMAL=$PROGRAMS/minimal_island_winbench.exe
for program in "$ORLU" "$MINIMAL" "$PROGRAMS/window_probe.exe" ${BEFORE:+"$BEFORE"}; do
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

# Every process whose environment names this prefix, but this script and its children.
prefix_pids() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}; pid=${pid%/environ}
        [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
        [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = bash ] && continue
        { tr '\0' '\n' <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null && echo "$pid"
    done
}
# One line per thread: "pid/tid process:thread ns_on_cpu wait_ns timeslices".
thread_times() {
    local pid task process
    for pid in $(prefix_pids); do
        process=$(tr ' ' '_' <"/proc/$pid/comm" 2>/dev/null)
        for task in /proc/"$pid"/task/*; do
            [ -r "$task/schedstat" ] || continue
            printf '%s/%s %s:%s %s\n' "$pid" "${task##*/}" "$process" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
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

# measure STATE PROGRAM EXE [args]: appends "STATE PROGRAM cpu% wakes/s rss private" to the
# runs and "STATE PROGRAM thread cpu% wakes/s" lines to the threads. The program's own
# threads show as "<program>:name" and its main (UI) thread as "<program>:main", so that the
# programs compare line by line.
measure() {
    local state=$1 program=$2 exe=$3; shift 3
    local name
    name=$(basename "$exe")
    if [ "$state" = open ]; then
        env ORLU_EXPANDED=1 "$WINE" "$exe" "$@" >/dev/null 2>&1 &
    else
        "$WINE" "$exe" "$@" >/dev/null 2>&1 &
    fi
    local launcher=$!
    sleep "$SETTLE"
    local pid
    pid=$(program_pid "$name")
    thread_times >"$WORK/before"
    sleep "$SECONDS_TO_RUN"
    thread_times >"$WORK/after"
    local memory
    memory=$(memory_mb "$pid")
    awk -v state="$state" -v program="$program" -v t="$SECONDS_TO_RUN" -v memory="$memory" -v own="${name:0:15}:" \
        -v runs="$WORK/runs" -v threads="$WORK/threads" '
        NR == FNR { ns[$1] = $3; slices[$1] = $5; next }
        {
            d = $3 - ns[$1]; s = $5 - slices[$1]; total += d; wakes += s
            thread = $2; split($1, ids, "/")
            if (index(thread, own) == 1) thread = "<program>:" (ids[1] == ids[2] ? "main" : substr(thread, length(own) + 1))
            if (d > 0) { tcpu[thread] += d; twakes[thread] += s }
        }
        END {
            printf "%s %s %.3f %.1f %s\n", state, program, 100 * total / (t * 1e9), wakes / t, memory >> runs
            for (k in tcpu) printf "%s %s %s %.4f %.2f\n", state, program, k, 100 * tcpu[k] / (t * 1e9), twakes[k] / t >> threads
        }' "$WORK/before" "$WORK/after"
    if [ "$name" = orlu.exe ]; then
        "$WINE" "$PROGRAMS/window_probe.exe" close 15000 >/dev/null 2>&1
    else
        kill "$pid" 2>/dev/null
    fi
    wait "$launcher" 2>/dev/null
    WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null
}

# The settings of one state for orlu: the face, and for the open island one page shown.
settings_for() {
    local all="music home calendar ask claude codex focus water shelf todo" off="" page
    case $1 in
    face) rm -f "$settings" ;;
    noface) printf 'face=0\n' >"$settings" ;;
    open)
        for page in $all; do [ "$page" = "$OPEN_PAGE" ] || off=$off${off:+,}$page; done
        printf 'pages_off=%s\n' "$off" >"$settings"
        ;;
    esac
}
minimal_mode() { case $1 in face) echo face ;; noface) echo noface ;; open) echo open ;; esac; }

"$WINE" "$PROGRAMS/window_probe.exe" info >/dev/null 2>&1 # the wineserver and services are up
mkdir -p "$data_dir"
: >"$WORK/runs"
: >"$WORK/threads"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq 1 "$ROUNDS"); do
    for state in face noface open; do
        settings_for "$state"
        measure "$state" orlu "$ORLU"
        measure "$state" minimal "$MINIMAL" "$(minimal_mode "$state")"
        [ -n "$BEFORE" ] && measure "$state" before "$BEFORE"
    done
    say "idle_side_by_side: round $round of $ROUNDS done (load $(cut -d' ' -f1-3 /proc/loadavg))"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "idle over $SECONDS_TO_RUN s under Wine, median of $ROUNDS interleaved rounds (every process of the prefix;"
echo "memory of the program); load average $load_before before, $load_after after, on $(nproc) cores:"
printf '  %-7s %-8s %8s %9s %8s %8s\n' state program "cpu %" "wakes/s" "rss MB" "private"
awk -v before="$BEFORE" '
    function median(list,   n, a, i, j, x) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        if (n == 0) return 0
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { for (i = 3; i <= 6; i++) v[$1 " " $2 " " i] = v[$1 " " $2 " " i] " " $i }
    END {
        n = split("face noface open", states, " ")
        np = split(before != "" ? "orlu minimal before" : "orlu minimal", programs, " ")
        for (s = 1; s <= n; s++) {
            for (p = 1; p <= np; p++) {
                for (i = 3; i <= 6; i++) m[programs[p] " " i] = median(v[states[s] " " programs[p] " " i])
                printf "  %-7s %-8s %8.2f %9.1f %8.1f %8.1f\n", p == 1 ? states[s] : "", programs[p],
                    m[programs[p] " 3"], m[programs[p] " 4"], m[programs[p] " 5"], m[programs[p] " 6"]
            }
            printf "  %-7s %-8s", "", "ratio"
            for (i = 3; i <= 6; i++) printf (i == 3 ? " %8.2f" : i == 4 ? " %9.2f" : " %8.2f"), (m["minimal " i] > 0 ? m["orlu " i] / m["minimal " i] : 0)
            printf "\n"
        }
    }' "$WORK/runs"
echo "per thread, median % of a core and wakes/s (threads above 0.01 % in some run):"
awk -v rounds="$ROUNDS" -v before="$BEFORE" '
    function median(list, count,   n, a, i, j, x) {
        n = split(list, a, " ")
        for (i = n + 1; i <= count; i++) a[i] = 0 # a round where the thread did not run
        n = count
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { key = $1 " " $3; cpu[key " " $2] = cpu[key " " $2] " " $4; wk[key " " $2] = wk[key " " $2] " " $5
      if ($4 >= 0.01) keep[key] = 1 }
    END {
        np = split(before != "" ? "orlu minimal before" : "orlu minimal", programs, " ")
        printf "  %-7s %-30s", "state", "thread"
        for (p = 1; p <= np; p++) printf " %16s", programs[p]
        printf "\n"
        n = split("face noface open", states, " ")
        for (s = 1; s <= n; s++)
            for (key in keep) {
                split(key, part, " "); if (part[1] != states[s]) continue
                line = sprintf("  %-7s %-30s", part[1], part[2])
                for (p = 1; p <= np; p++)
                    line = line sprintf(" %7.3f %6.1f/s", median(cpu[key " " programs[p]], rounds), median(wk[key " " programs[p]], rounds))
                print line
            }
    }' "$WORK/threads" | { read -r header; echo "$header"; sort -k1,1 -k2,2; }
