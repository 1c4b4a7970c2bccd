# What the side-by-side benchmarks share (sourced, not run): the processes of the prefix,
# their threads' CPU time and time slices, the program's memory, one run's figures and the
# tables of medians. The sourcing script sets WORK (a scratch folder) and SECONDS_TO_RUN.

# The island's settings file in the prefix (data_dir, settings), kept aside so that a
# benchmark's own settings never outlive it: restore_settings puts the user's back.
keep_settings() {
    data_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)/Orlu
    settings=$data_dir/settings.txt
    saved=""
    [ -f "$settings" ] && { saved=$(mktemp); cp "$settings" "$saved"; }
}
restore_settings() { if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi; }

# Every process whose environment names this prefix, but this script and its children
# (one grep over every process's environment: a loop that forks per process takes minutes
# on a loaded machine).
prefix_pids() {
    local environ pid comm
    for environ in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${environ#/proc/}; pid=${pid%/environ}
        [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
        read -r comm 2>/dev/null <"/proc/$pid/comm" || continue
        [ "$comm" = bash ] || echo "$pid"
    done
}
# One line per thread of the processes given: "pid/tid process:thread ns_on_cpu wait_ns
# timeslices", read with the shell's own builtins, so that a snapshot takes little time on a
# loaded machine (prefix_pids, which forks per process, is run before).
thread_times() {
    local pid task process thread stats
    for pid in "$@"; do
        read -r process 2>/dev/null <"/proc/$pid/comm" || continue
        for task in /proc/"$pid"/task/*; do
            read -r stats 2>/dev/null <"$task/schedstat" || continue
            read -r thread 2>/dev/null <"$task/comm" || thread=""
            printf '%s/%s %s:%s %s\n' "$pid" "${task##*/}" "${process// /_}" "${thread// /_}" "$stats"
        done
    done
}
memory_mb() { # pid: "rss private"
    awk '/^Rss:/ { r = $2 } /^Private_(Clean|Dirty):/ { p += $2 } END { printf "%.1f %.1f", r / 1024, p / 1024 }' \
        "/proc/$1/smaps_rollup" 2>/dev/null || echo "0 0"
}
# The pid of the Windows program named (its Linux process is the Wine loader) among this
# prefix's processes: other prefixes on the machine may run programs of the same name. The
# kernel keeps 15 characters of a name.
program_pid() {
    local pid found=""
    local comm
    for pid in $(prefix_pids); do
        read -r comm 2>/dev/null <"/proc/$pid/comm" && [ "$comm" = "${1:0:15}" ] && found=$pid
    done
    echo "$found"
}

# wait_program EXE: the pid of the program once it runs (Wine may take many seconds to start
# one on a loaded machine), or nothing after a minute.
wait_program() {
    local pid=""
    for _ in $(seq 1 150); do
        pid=$(program_pid "$(basename "$1")")
        [ -n "$pid" ] && break
        sleep 0.4
    done
    echo "$pid"
}

# sample STATE PROGRAM EXE PID [FRAMES_FILE]: over SECONDS_TO_RUN from now, appends
# "STATE PROGRAM cpu% wakes/s rss private frames/s render-ms-p50" to $WORK/runs and "STATE PROGRAM thread
# cpu% wakes/s" lines to $WORK/threads. The program's own threads show as
# "<program>:name" and its main (UI) thread as "<program>:main", so that the programs
# compare line by line. Frames are the lines the frame log gained meanwhile.
sample() {
    local state=$1 program=$2 exe=$3 pid=$4 frames_file=${5:-}
    local name frames_before=0 frames_after=0
    name=$(basename "$exe")
    [ -n "$frames_file" ] && frames_before=$(wc -l <"$frames_file" 2>/dev/null || echo 0)
    # The time between the snapshots is measured, not assumed: on a loaded machine the
    # sleep and the snapshots themselves take longer than asked.
    local pids started finished before_started after_started
    pids=$(prefix_pids)
    before_started=$EPOCHREALTIME
    thread_times $pids >"$WORK/before"
    started=$(awk -v a="$before_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", (a + b) / 2 }')
    sleep "$SECONDS_TO_RUN"
    pids=$(prefix_pids)
    after_started=$EPOCHREALTIME
    thread_times $pids >"$WORK/after"
    finished=$(awk -v a="$after_started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", (a + b) / 2 }')
    [ -n "$frames_file" ] && frames_after=$(wc -l <"$frames_file" 2>/dev/null || echo 0)
    # The median render milliseconds of those frames (the log's second field; 0 without any).
    local render=0
    [ -n "$frames_file" ] && [ "$frames_after" -gt "$frames_before" ] &&
        render=$(sed -n "$((frames_before + 1)),${frames_after}p" "$frames_file" | tr -d '\r' | awk '{ print $2 }' |
            sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR ? (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) : 0 }')
    local memory
    memory=$(memory_mb "$pid")
    awk -v state="$state" -v program="$program" -v t="$(awk -v a="$started" -v b="$finished" 'BEGIN { print b - a }')" -v memory="$memory" -v own="${name:0:15}:" \
        -v frames=$((frames_after - frames_before)) -v render="$render" -v runs="$WORK/runs" -v threads="$WORK/threads" '
        NR == FNR { ns[$1] = $3; slices[$1] = $5; next }
        {
            d = $3 - ns[$1]; s = $5 - slices[$1]; total += d; wakes += s
            thread = $2; split($1, ids, "/")
            if (index(thread, own) == 1) thread = "<program>:" (ids[1] == ids[2] ? "main" : substr(thread, length(own) + 1))
            if (d > 0) { tcpu[thread] += d; twakes[thread] += s }
        }
        END {
            printf "%s %s %.3f %.1f %s %.1f %s\n", state, program, 100 * total / (t * 1e9), wakes / t, memory, frames / t, render >> runs
            for (k in tcpu) printf "%s %s %s %.4f %.2f\n", state, program, k, 100 * tcpu[k] / (t * 1e9), twakes[k] / t >> threads
        }' "$WORK/before" "$WORK/after"
}

# The awk function the reports share: the median of a list of numbers, each after a space.
AWK_MEDIAN='
    function median(list,   n, a, i, j, x) {
        n = split(list, a, " ")
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        if (n == 0) return 0
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }'

# report_runs "STATES" "PROGRAMS": per state and program the medians of the rounds (cpu %,
# wakes/s, rss, private, frames/s, render ms p50 of the frames drawn), then orlu's ratio to
# the minimal island (frames/s left out; the render ratio where both drew frames).
report_runs() {
    printf '  %-9s %-8s %8s %9s %8s %8s %9s %9s\n' state program "cpu %" "wakes/s" "rss MB" "private" "frames/s" "render ms"
    awk -v state_list="$1" -v program_list="$2" "$AWK_MEDIAN"'
        { for (i = 3; i <= 8; i++) v[$1 " " $2 " " i] = v[$1 " " $2 " " i] " " ($i == "" ? 0 : $i) }
        END {
            n = split(state_list, states, " ")
            np = split(program_list, programs, " ")
            for (s = 1; s <= n; s++) {
                for (p = 1; p <= np; p++) {
                    for (i = 3; i <= 8; i++) m[programs[p] " " i] = median(v[states[s] " " programs[p] " " i])
                    printf "  %-9s %-8s %8.2f %9.1f %8.1f %8.1f %9.1f %9.2f\n", p == 1 ? states[s] : "", programs[p],
                        m[programs[p] " 3"], m[programs[p] " 4"], m[programs[p] " 5"], m[programs[p] " 6"], m[programs[p] " 7"],
                        m[programs[p] " 8"]
                }
                printf "  %-9s %-8s", "", "ratio"
                for (i = 3; i <= 6; i++) printf (i == 3 ? " %8.2f" : i == 4 ? " %9.2f" : " %8.2f"), (m["minimal " i] > 0 ? m["orlu " i] / m["minimal " i] : 0)
                printf " %9s %9.2f\n", "", (m["minimal 8"] > 0 ? m["orlu 8"] / m["minimal 8"] : 0)
            }
        }' "$WORK/runs"
}

# report_threads "STATES" "PROGRAMS" ROUNDS: per state and thread (above 0.01 % in some run)
# the median % of a core and wakes/s of each program.
report_threads() {
    awk -v state_list="$1" -v program_list="$2" -v rounds="$3" '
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
            np = split(program_list, programs, " ")
            printf "  %-9s %-30s", "state", "thread"
            for (p = 1; p <= np; p++) printf " %16s", programs[p]
            printf "\n"
            n = split(state_list, states, " ")
            for (s = 1; s <= n; s++)
                for (key in keep) {
                    split(key, part, " "); if (part[1] != states[s]) continue
                    line = sprintf("  %-9s %-30s", part[1], part[2])
                    for (p = 1; p <= np; p++)
                        line = line sprintf(" %7.3f %6.1f/s", median(cpu[key " " programs[p]], rounds), median(wk[key " " programs[p]], rounds))
                    print line
                }
        }' "$WORK/threads" | { read -r header; echo "$header"; sort -k1,1 -k2,2; }
}
