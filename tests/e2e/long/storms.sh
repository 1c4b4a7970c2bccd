#!/usr/bin/env bash
# Another program on the desktop against the running orlu.exe: a forged power message whose
# pointer points nowhere, then storms of bad input (WM_COPYDATA of random tags, sizes and
# payloads, WM_COMMAND of random ids, posted and sent system messages with bogus pointers,
# private messages, forged answers to a waiting hook child) at the collapsed island, the
# island open on its first page and open on the Ask page with the keyboard. The island
# keeps running and answering, writes neither settings.txt nor the agents' files nor the
# Run value, and the hook child takes no forged answer. STORM_MESSAGES (default 2000) per
# storm; STORM_SEED (default 20261216, so that a run repeats) picks the storm.
# The long form: scripts/test does not run it, since one storm with a hook child waiting
# can still leave the island not answering; run it on its own while that is looked into.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../common.bash"
HOSTILE=$ORLU_BUILD/windows/programs/hostile.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
work=$(mktemp -d /tmp/orlu-hostile.XXXXXX)
island=""
child=""
stop_island() {
    [ -n "$island" ] || return 0
    "$WINE" "$PROBE" close 5000 >/dev/null 2>&1
    kill "$island" 2>/dev/null; wait "$island" 2>/dev/null
    island=""
}
finish() {
    stop_island
    [ -n "$child" ] && { kill "$child" 2>/dev/null; wait "$child" 2>/dev/null; }
    rm -rf "$work"
}
trap finish EXIT
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }
running() { kill -0 "$island" 2>/dev/null; }

# The island's own data folder and agent configuration, and its program copied so that its
# hook child is the same executable.
mkdir -p "$work/appdata/Orlu" "$work/profile/.claude" "$work/codex" "$work/bin"
cp "$ORLU" "$work/bin/orlu.exe"
EXE=$(win "$work/bin/orlu.exe")
printf '{\n  "model": "opus",\n  "hooks": {}\n}\n' >"$work/profile/.claude/settings.json"
printf '{"hooks":{}}\n' >"$work/codex/hooks.json"
env_args=("APPDATA=$(win "$work/appdata")" "USERPROFILE=$(win "$work/profile")" "CODEX_HOME=$(win "$work/codex")")
fingerprint() { # the files no storm may write, and the Run value
    { for f in appdata/Orlu/settings.txt profile/.claude/settings.json codex/hooks.json; do
          [ -f "$work/$f" ] && md5sum <"$work/$f" || echo "$f absent"; done
      "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Orlu 2>/dev/null | tr -d '\r' | grep Orlu; } | md5sum
}
start_island() {
    "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" >"$work/island.out" 2>"$work/island.err" &
    island=$!
    local i
    for i in $(seq 1 100); do
        "$WINE" "$PROBE" info 2>/dev/null | grep -q '^visible=1' && return 0
        sleep 0.2
    done
    return 1
}
storm() { # name
    local start; start=$(date +%s)
    "$WINE" "$HOSTILE" storm "${STORM_SEED:-20261216}" "${STORM_MESSAGES:-2000}" >"$work/storm.txt" 2>&1
    echo "storm $1: $(( $(date +%s) - start )) s, $(tr '\r\n' '  ' <"$work/storm.txt")"
    check "island_survives_the_storm_$1" grep -q '^alive=1' "$work/storm.txt"
    check "island_answered_through_the_storm_$1" grep -q '^failed_checks=0' "$work/storm.txt"
    check "island_still_running_after_the_storm_$1" running
    check "storm_$1_wrote_no_settings_or_agent_files" [ "$(fingerprint)" = "$before" ]
}
before=$(fingerprint)

# --- the collapsed island ---
start_island
check island_started running
# WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE with lParam 0x10, posted and then sent.
"$WINE" "$HOSTILE" power >"$work/power.txt" 2>&1
check island_survives_forged_power_setting grep -q '^alive=1' "$work/power.txt"
check island_still_running_after_power_setting running

# A hook child waits for a permission answer while the storms go on.
printf '{"hook_event_name":"PermissionRequest","session_id":"storm","cwd":"C:\\\\w","tool_name":"Bash","tool_input":{"command":"rm -rf build"},"permission_suggestions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash"}],"destination":"localSettings"}]}' >"$work/bash.json"
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" --hook <"$work/bash.json" >"$work/child.out" 2>"$work/child.err" &
child=$!
sleep 1
storm collapsed
stop_island
wait "$child"; child=""
check waiting_child_took_no_forged_answer [ ! -s "$work/child.out" ]

# --- open on its first page, then on the Ask page with the keyboard ---
export ORLU_EXPANDED=1
start_island
sleep 1
storm open
"$WINE" "$PROBE" hotkey 3 # Ctrl+Alt+Space: the Ask page takes the keyboard
sleep 1
storm ask
unset ORLU_EXPANDED
stop_island
