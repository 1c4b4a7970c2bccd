#!/usr/bin/env bash
# Soak of the hook bridge under Wine: SOAK_AGENTS (default 4) agents in parallel, each
# sending bursts of PreToolUse / PostToolUse events through real "--hook" / "--codex-hook"
# children, with a PermissionRequest every SOAK_PERMISSION_EVERY (default 25) events whose
# child waits in the background, until SOAK_CHILDREN (default 2000) children have run
# against the running orlu.exe. Waiting children are answered by the island (a newer
# prompt of the same session releases the older one) or released when it closes. Prints
# the island's working set, GDI and USER objects, handles and threads before and after,
# the children's times, and how many children were still waiting once the island had
# gone (0 expected). Build first (scripts/build).
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"
AGENTS=${SOAK_AGENTS:-4}
CHILDREN=${SOAK_CHILDREN:-2000}
PERMISSION_EVERY=${SOAK_PERMISSION_EVERY:-25}
PROGRAMS=$BUILD_DIR/windows/programs
WORK=$(mktemp -d /tmp/orlu-soak.XXXXXX)
ISLAND=""
cleanup() {
    [ -n "$ISLAND" ] && { kill "$ISLAND" 2>/dev/null; wait "$ISLAND" 2>/dev/null; }
    rm -rf "$WORK"
    stop_wine
    stop_display
}
start_display || exit 1
trap cleanup EXIT
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }

mkdir -p "$WORK/bin" "$WORK/appdata/Orlu" "$WORK/profile" "$WORK/codex" "$WORK/waiting"
cp "$BUILD_DIR/windows/orlu.exe" "$WORK/bin/orlu.exe" # the island and its children: one program
ENV_ARGS=("APPDATA=$(win "$WORK/appdata")" "USERPROFILE=$(win "$WORK/profile")" "CODEX_HOME=$(win "$WORK/codex")")
EXE=$(win "$WORK/bin/orlu.exe")
"$WINE" "$PROGRAMS/with_env.exe" "${ENV_ARGS[@]}" -- "$EXE" >/dev/null 2>&1 &
ISLAND=$!
for _ in $(seq 100); do "$WINE" "$PROGRAMS/hostile.exe" stats >/dev/null 2>&1 && break; sleep 0.2; done
stats() { "$WINE" "$PROGRAMS/hostile.exe" stats | tr -d '\r' | grep -v '^found=' | tr '\n' ' '; }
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
        local start; start=$(date +%s%N)
        if (( index % PERMISSION_EVERY == PERMISSION_EVERY - 1 )); then
            cp "$WORK/in-$number.json" "$WORK/waiting/$number-$index.json"
            ( "$WINE" "$EXE" "$mode" <"$WORK/waiting/$number-$index.json" >"$WORK/waiting/$number-$index.out" 2>/dev/null
              rm -f "$WORK/waiting/$number-$index.json" ) &
        else
            "$WINE" "$EXE" "$mode" <"$WORK/in-$number.json" >/dev/null 2>&1
            echo $(( ($(date +%s%N) - start) / 1000000 )) >>"$WORK/times-$number.txt"
        fi
    done
    wait
}

start=$(date +%s)
for ((a = 0; a < AGENTS; a++)); do agent "$a" & done
# Agents end when their non-waiting children have run; waiting ones go on in the background.
while [ "$(cat "$WORK"/times-*.txt 2>/dev/null | wc -l)" -lt $(( (CHILDREN / AGENTS) * AGENTS * (PERMISSION_EVERY - 1) / PERMISSION_EVERY )) ]; do
    sleep 1
    [ $(( $(date +%s) - start )) -gt 1800 ] && break
done
ELAPSED=$(( $(date +%s) - start ))
sleep 2
AFTER=$(stats)
WAITING_BEFORE_CLOSE=$(ls "$WORK/waiting"/*.json 2>/dev/null | wc -l)
"$WINE" "$PROGRAMS/window_probe.exe" close 10000 >/dev/null 2>&1
sleep 5 # released children end; any still waiting would wait for their 300 s
LEFT=$(ls "$WORK/waiting"/*.json 2>/dev/null | wc -l)
ANSWERED=$(find "$WORK/waiting" -name '*.out' -size +0 | wc -l)
wait "$ISLAND" 2>/dev/null; ISLAND=""

cat "$WORK"/times-*.txt | sort -n | awk -v elapsed="$ELAPSED" -v total="$CHILDREN" '
    { t[NR] = $1 } END {
        printf "children: %d (%d without waiting) in %d s; child wall time median %d ms, p95 %d ms, max %d ms\n",
            total, NR, elapsed, t[int((NR + 1) / 2)], t[int(NR * 0.95)], t[NR] }'
echo "island before: $BEFORE"
echo "island after:  $AFTER"
echo "permission children: $(( CHILDREN / AGENTS / PERMISSION_EVERY * AGENTS )); printed an answer: $ANSWERED; still waiting when the island closed: $WAITING_BEFORE_CLOSE; left waiting after it had gone: $LEFT"
[ "$LEFT" -eq 0 ]
