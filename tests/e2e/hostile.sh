#!/usr/bin/env bash
# Another program on the desktop against the running orlu.exe: forged system messages that
# carry pointers into nowhere must leave the island running and answering.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
HOSTILE=$ORLU_BUILD/windows/programs/hostile.exe
work=$(mktemp -d /tmp/orlu-hostile.XXXXXX)
island=""
finish() {
    [ -n "$island" ] && { "$WINE" "$PROBE" close 5000 >/dev/null 2>&1; kill "$island" 2>/dev/null; wait "$island" 2>/dev/null; }
    rm -rf "$work"
}
trap finish EXIT

start_island() {
    "$WINE" "$ORLU" >"$work/island.out" 2>"$work/island.err" &
    island=$!
    local i
    for i in $(seq 1 100); do
        "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && return 0
        sleep 0.2
    done
    return 1
}
running() { kill -0 "$island" 2>/dev/null; }

start_island
check island_started running

# WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE with lParam 0x10, posted and then sent.
"$WINE" "$HOSTILE" power >"$work/power.txt" 2>&1
check island_survives_forged_power_setting grep -q '^alive=1' "$work/power.txt"
check island_still_running_after_power_setting running

# --- a storm of bad input from another program, on an island with a data folder and
# agent configuration of its own; a hook child waits for a permission answer meanwhile ---
"$WINE" "$PROBE" close 5000 >/dev/null 2>&1; wait "$island" 2>/dev/null; island=""
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }
mkdir -p "$work/appdata/Orlu" "$work/profile/.claude" "$work/codex" "$work/bin"
cp "$ORLU" "$work/bin/orlu.exe" # island and child: one program
printf '{\n  "model": "opus",\n  "hooks": {}\n}\n' >"$work/profile/.claude/settings.json"
printf '{"hooks":{}}\n' >"$work/codex/hooks.json"
env_args=("APPDATA=$(win "$work/appdata")" "USERPROFILE=$(win "$work/profile")" "CODEX_HOME=$(win "$work/codex")")
fingerprint() { # the files the storm must not write, and the Run value
    { for f in appdata/Orlu/settings.txt profile/.claude/settings.json codex/hooks.json; do
          [ -f "$work/$f" ] && md5sum <"$work/$f" || echo "$f absent"; done
      "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Orlu 2>/dev/null | tr -d '\r' | grep Orlu; } | md5sum
}
before=$(fingerprint)
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$(win "$work/bin/orlu.exe")" >"$work/island.out" 2>"$work/island.err" &
island=$!
for i in $(seq 1 100); do "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && break; sleep 0.2; done
printf '{"hook_event_name":"PermissionRequest","session_id":"storm","cwd":"C:\\\\w","tool_name":"Bash","tool_input":{"command":"rm -rf build"},"permission_suggestions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash"}],"destination":"localSettings"}]}' >"$work/bash.json"
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$(win "$work/bin/orlu.exe")" --hook <"$work/bash.json" >"$work/child.out" 2>"$work/child.err" &
child=$!
sleep 1
STORM=${STORM_MESSAGES:-3000}
start=$(date +%s)
"$WINE" "$HOSTILE" storm "${STORM_SEED:-$RANDOM}" "$STORM" >"$work/storm.txt" 2>&1
echo "storm of $STORM messages in $(( $(date +%s) - start )) s: $(tr '\r\n' '  ' <"$work/storm.txt")"
check island_survives_the_storm grep -q '^alive=1' "$work/storm.txt"
check island_answered_all_through_the_storm grep -q '^failed_checks=0' "$work/storm.txt"
check island_still_running_after_the_storm running
check storm_wrote_no_settings_or_agent_files [ "$(fingerprint)" = "$before" ]
"$WINE" "$PROBE" close 5000 >/dev/null 2>&1; wait "$island" 2>/dev/null; island=""
wait "$child"
check waiting_child_took_no_forged_answer [ ! -s "$work/child.out" ]
