#!/usr/bin/env bash
# Soak of the hook bridge under Wine: SOAK_AGENTS (default 4) agents in parallel, half of
# them Claude Code ("--hook") and half Codex ("--codex-hook"), each sending bursts of
# PreToolUse / PostToolUse events through real hook children, with a PermissionRequest
# every SOAK_PERMISSION_EVERY (default 25) events, until SOAK_CHILDREN (default 2000)
# children have run against the running orlu.exe. As an agent does, each waits for its
# permission child; the prompt is answered on the island by a scripted clicker (xdotool on
# the card's Allow button), one prompt at a time as a person would answer them, while the
# other agents go on with their bursts. Prints the island's working set, private bytes, GDI
# and USER objects, handles and threads before and after (Wine counts no GDI or USER
# objects: those read 0, and the Linux process's resident set, threads and open files from
# /proc stand beside them), the children's times, the island's answer time to a sent message
# sampled all through, how many events the island took (all expected), how many permission
# children printed the island's answer (all expected), and how many were still waiting
# once the island had gone (0 expected).
# Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
AGENTS=${SOAK_AGENTS:-4}
CHILDREN=${SOAK_CHILDREN:-2000}
PERMISSION_EVERY=${SOAK_PERMISSION_EVERY:-25}
PROGRAMS=$BUILD_DIR/windows/programs
WORK=$(mktemp -d /tmp/orlu-soak.XXXXXX)
ISLAND=""
CLICKER=""
cleanup() {
    [ -n "$CLICKER" ] && { kill "$CLICKER" 2>/dev/null; wait "$CLICKER" 2>/dev/null; }
    [ -n "$ISLAND" ] && { kill "$ISLAND" 2>/dev/null; wait "$ISLAND" 2>/dev/null; }
    rm -rf "$WORK"
    stop_wine
    stop_display
}
start_display || exit 1
trap cleanup EXIT
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }

mkdir -p "$WORK/bin" "$WORK/appdata/Orlu" "$WORK/profile" "$WORK/codex" "$WORK/waiting" "$WORK/answers"
cp "$BUILD_DIR/windows/orlu.exe" "$WORK/bin/orlu.exe" # the island and its children: one program
# The island's event log counts the events it took (one line each) and any it had to drop.
ENV_ARGS=("APPDATA=$(win "$WORK/appdata")" "USERPROFILE=$(win "$WORK/profile")" "CODEX_HOME=$(win "$WORK/codex")"
          "ORLU_EVENTLOG=$(win "$WORK")\\events.log")
EXE=$(win "$WORK/bin/orlu.exe")
"$WINE" "$PROGRAMS/with_env.exe" "${ENV_ARGS[@]}" -- "$EXE" >/dev/null 2>&1 &
ISLAND=$!
for _ in $(seq 100); do "$WINE" "$PROGRAMS/hostile.exe" stats >/dev/null 2>&1 && break; sleep 0.2; done

# The island's Linux process: the one whose whole command line is the program.
island_linux_pid() {
    local pid
    for pid in $(pgrep -f "orlu-soak" 2>/dev/null); do
        [ "$(tr -d '\0' <"/proc/$pid/cmdline" 2>/dev/null)" = "$EXE" ] && { echo "$pid"; return; }
    done
}
stats() {
    "$WINE" "$PROGRAMS/hostile.exe" stats | tr -d '\r' | grep -v '^found=' | tr '\n' ' '
    local pid; pid=$(island_linux_pid)
    [ -n "$pid" ] && printf 'linux_rss_kb=%s linux_threads=%s linux_fds=%s' \
        "$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")" "$(awk '/^Threads/ {print $2}' "/proc/$pid/status")" \
        "$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)"
}
working_set() { "$WINE" "$PROGRAMS/hostile.exe" stats | tr -d '\r' | grep '^working_set_kb=' | cut -d= -f2; }
# Start-up goes on loading for some seconds: "before" is taken once the working set holds
# still (within 1 % over 3 s).
previous=0
for _ in $(seq 20); do
    sleep 3
    now=$(working_set)
    [ "$previous" -gt 0 ] && [ $(( (now > previous ? now - previous : previous - now) * 100 )) -le "$now" ] && break
    previous=$now
done
BEFORE=$(stats)

# The clicker: while a prompt waits (its marker is in waiting/), the island shows it on the
# agent's page; a click at the card's Allow button (island x 378..442, y 120..142; the
# surface is centred on the screen's top edge at scale 1) answers it. Clicks go on every
# 0.4 s until the child has its answer, so a card still opening is clicked again.
clicker() {
    while :; do
        if compgen -G "$WORK/waiting/*.json" >/dev/null; then
            xdotool mousemove $((690 + 410)) 131 click 1 2>/dev/null
        fi
        sleep 0.4
    done
}
clicker &
CLICKER=$!

event() { # agent number, index: one event's JSON on standard output
    local agent=$1 index=$2 session="soak-$1" kind
    if (( index % PERMISSION_EVERY == PERMISSION_EVERY - 1 )); then
        printf '{"hook_event_name":"PermissionRequest","session_id":"%s","cwd":"C:\\\\work\\\\%s","tool_name":"Bash","tool_input":{"command":"cargo test --workspace %d","description":"Test"},"permission_suggestions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash","ruleContent":"cargo test:*"}],"destination":"localSettings"}]}' "$session" "$session" "$index"
        return
    fi
    (( index % 2 )) && kind=PostToolUse || kind=PreToolUse
    printf '{"hook_event_name":"%s","session_id":"%s","cwd":"C:\\\\work\\\\%s","tool_name":"Edit","tool_input":{"file_path":"C:\\\\work\\\\src\\\\file%d.rs","old_string":"a","new_string":"b"},"tool_response":{"success":true}}' "$kind" "$session" "$session" "$index"
}

agent() { # number: runs its share of the children, one after another
    local number=$1 count=$(( CHILDREN / AGENTS )) index mode=--hook
    (( number % 2 )) && mode=--codex-hook
    for ((index = 0; index < count; index++)); do
        event "$number" "$index" >"$WORK/in-$number.json"
        if (( index % PERMISSION_EVERY == PERMISSION_EVERY - 1 )); then
            # One prompt on the island at a time: the person answers them in turn.
            (
                flock 9
                local name=$number-$index start
                cp "$WORK/in-$number.json" "$WORK/waiting/$name.json"
                start=$(date +%s%N)
                "$WINE" "$EXE" "$mode" <"$WORK/waiting/$name.json" >"$WORK/answers/$name.out" 2>/dev/null
                echo $(( ($(date +%s%N) - start) / 1000000 )) >>"$WORK/prompt-times-$number.txt"
                rm -f "$WORK/waiting/$name.json"
            ) 9>"$WORK/prompt.lock"
        else
            local start; start=$(date +%s%N)
            "$WINE" "$EXE" "$mode" <"$WORK/in-$number.json" >/dev/null 2>&1
            echo $(( ($(date +%s%N) - start) / 1000000 )) >>"$WORK/times-$number.txt"
        fi
    done
}

# The island's answer time to a sent message, sampled all through the run.
"$WINE" "$PROGRAMS/hostile.exe" latency 100000 >"$WORK/latency.txt" 2>/dev/null &
LATENCY=$!
start=$(date +%s)
agents=()
for ((a = 0; a < AGENTS; a++)); do agent "$a" & agents+=($!); done
wait "${agents[@]}"
ELAPSED=$(( $(date +%s) - start ))
kill "$CLICKER" 2>/dev/null; wait "$CLICKER" 2>/dev/null; CLICKER=""
kill "$LATENCY" 2>/dev/null; wait "$LATENCY" 2>/dev/null
xdotool mousemove 960 700 2>/dev/null # away from the island, so that it may settle
sleep 5
AFTER=$(stats)
WAITING_BEFORE_CLOSE=$(ls "$WORK/waiting"/*.json 2>/dev/null | wc -l)
"$WINE" "$PROGRAMS/window_probe.exe" close 10000 >/dev/null 2>&1
sleep 5 # released children end; any still waiting would wait out its own limit (30 s Codex, 300 s Claude Code)
LEFT=$(ls "$WORK/waiting"/*.json 2>/dev/null | wc -l)
PROMPTS=$(ls "$WORK/answers"/*.out 2>/dev/null | wc -l)
ALLOWED=$(grep -l '"behavior":"allow"' "$WORK/answers"/*.out 2>/dev/null | wc -l)
wait "$ISLAND" 2>/dev/null; ISLAND=""
TAKEN=$(grep -Ec 'agent event (PreToolUse|PostToolUse|PermissionRequest)$' "$WORK/events.log")
DROPPED=$(grep -c 'agent event dropped' "$WORK/events.log")

percentiles() { # label, files...
    local label=$1; shift
    cat "$@" 2>/dev/null | sort -n | awk -v label="$label" '
        { t[NR] = $1 } END {
            if (NR == 0) { printf "%s: none\n", label; exit }
            p95 = int(NR * 0.95); if (p95 < 1) p95 = 1
            printf "%s: %d, median %d ms, p95 %d ms, max %d ms\n", label, NR, t[int((NR + 1) / 2)], t[p95], t[NR] }'
}
echo "children: $CHILDREN from $AGENTS agents in $ELAPSED s"
percentiles "children that do not wait" "$WORK"/times-*.txt
percentiles "permission children, prompt to answer (clicker included)" "$WORK"/prompt-times-*.txt
tr -d '\r' <"$WORK/latency.txt" | grep '^sample_ms=' | cut -d= -f2 | cut -d. -f1 >"$WORK/latency-ms.txt"
percentiles "island's answer to a sent message, sampled every 50 ms" "$WORK/latency-ms.txt"
echo "samples over the children's 800 ms: $(awk '$1 > 800' "$WORK/latency-ms.txt" | wc -l)"
echo "island before: $BEFORE"
echo "island after:  $AFTER"
echo "events taken by the island: $TAKEN of $CHILDREN; dropped while it was busy: $DROPPED"
echo "permission children: $PROMPTS; printed the island's allow: $ALLOWED; still waiting when the island closed: $WAITING_BEFORE_CLOSE; left waiting after it had gone: $LEFT"
for out in "$WORK"/answers/*.out; do
    grep -q '"behavior":"allow"' "$out" || echo "not allowed: $(basename "$out" .out): $(head -c 300 "$out")"
done
[ "$LEFT" -eq 0 ] && [ "$ALLOWED" -eq "$PROMPTS" ] && [ "$TAKEN" -eq "$CHILDREN" ]
