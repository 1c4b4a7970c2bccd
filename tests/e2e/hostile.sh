#!/usr/bin/env bash
# Another program on the desktop against the running orlu.exe. First forged messages that
# carry pointers into nowhere (a power setting; WM_DPICHANGED to the settings window), then a
# storm of bad input at the island open on each of its ten pages in turn: WM_COPYDATA of
# random tags, sizes and payloads, WM_COMMAND of random ids, posted and sent system messages
# with bogus pointers, private messages, and forged answers to every waiting hook child.
# The island is started once per page with that page alone switched on, so that the whole
# storm lands on it; on the Claude Code and Codex pages a real hook child waits for a
# permission answer meanwhile, and on the Ask page the input has the keyboard. Through
# every storm the island keeps running and answering, writes none of its settings and data
# files, the agents' configuration files or the Run value, and no waiting child takes an
# answer that did not come from the island. Forged input changes nothing: on the Claude Code
# page clicks posted and sent at the card's buttons (with the real cursor moved there, too),
# keys and the settings window's agent demo leave the waiting child waiting while a real
# click (xdotool) answers it, and the same goes for the reply box and a "--reply" child; a
# forged click at the settings window's Connect button writes no hooks; on the Codex page a
# forged question of 4,000 options leaves the island answering at once.
# STORM_MESSAGES (default 400) per page; STORM_SEED (default 20261216; page n uses the seed
# plus n) picks the storms, so that a run repeats. tests/e2e/long/storms.sh runs the long form.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
HOSTILE=$ORLU_BUILD/windows/programs/hostile.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
MESSAGES=${STORM_MESSAGES:-400}
SEED=${STORM_SEED:-20261216}
work=$(mktemp -d /tmp/orlu-hostile.XXXXXX)
island=""
child=""
holder=""
replier=""
stop_island() {
    [ -n "$island" ] || return 0
    # Under Wine the tray icon alone takes 2 s to go (no taskbar answers), more on a busy
    # machine: a next island started while this one still holds the single-instance mutex
    # would leave at once.
    "$WINE" "$PROBE" close 20000 >/dev/null 2>&1
    kill "$island" 2>/dev/null; wait "$island" 2>/dev/null
    island=""
}
finish() {
    stop_island
    [ -n "$holder" ] && { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
    [ -n "$child" ] && { kill "$child" 2>/dev/null; wait "$child" 2>/dev/null; }
    [ -n "$replier" ] && { kill "$replier" 2>/dev/null; wait "$replier" 2>/dev/null; }
    rm -rf "$work"
}
trap finish EXIT
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }
running() { kill -0 "$island" 2>/dev/null; }

# The island's own data folder and agent configuration, and its program copied so that its
# hook children are the same executable.
mkdir -p "$work/appdata/Orlu" "$work/profile/.claude" "$work/codex" "$work/bin"
cp "$ORLU" "$work/bin/orlu.exe"
EXE=$(win "$work/bin/orlu.exe")
printf '{\n  "model": "opus",\n  "hooks": {}\n}\n' >"$work/profile/.claude/settings.json"
printf '{"hooks":{}}\n' >"$work/codex/hooks.json"
printf 'buy milk\n' >"$work/appdata/Orlu/todo.txt"
events=$work/events.log
env_args=("APPDATA=$(win "$work/appdata")" "USERPROFILE=$(win "$work/profile")" "CODEX_HOME=$(win "$work/codex")"
          "ORLU_EVENTLOG=$(win "$work")\\events.log" "ORLU_EXPANDED=1")
fingerprint() { # every file no storm may write, and the Run value
    { (cd "$work" && find appdata profile codex -type f ! -name '*.tmp' | sort | xargs -r md5sum)
      "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Orlu 2>/dev/null | tr -d '\r' | grep Orlu; } | md5sum
}
start_island() {
    : >"$events"
    "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" >"$work/island.out" 2>"$work/island.err" &
    island=$!
    wait_island_shown
}
# The island has taken a waiting child's event: the COUNT-th of NAME (default the first
# PermissionRequest). A child under Wine on a busy machine can take longer than 10 s to start
# and send it; on two cores each kept half busy beside the storms, one took over 40 s.
taken_count() { [ "$(grep -c "agent event $1\$" "$events" 2>/dev/null)" -ge "$2" ]; }
taken() { # [name] [count]
    within 120 taken_count "${1:-PermissionRequest}" "${2:-1}" && return 0
    echo "not taken: ${1:-PermissionRequest}; the island's last agent events: $(grep 'agent event' "$events" | tail -3 | tr '\n' ';')"
    return 1
}
waiting_child() { # mode, event JSON
    printf '%s' "$2" >"$work/child.json"
    : >"$work/child.out"
    "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" "$1" <"$work/child.json" >"$work/child.out" 2>/dev/null &
    child=$!
}
child_waits() { [ -n "$child" ] && kill -0 "$child" 2>/dev/null && [ ! -s "$work/child.out" ]; }
# A real click (xdotool) at an island point (the island is drawn at scale 1, from screen x
# 690); tried again while the child has printed nothing, for a card still opening.
real_click() { # x, y
    local attempt i
    for attempt in 1 2 3; do
        xdotool mousemove 700 600; sleep 0.2; xdotool mousemove $((690 + $1)) "$2"; sleep 0.3; xdotool click 1
        for i in $(seq 1 30); do [ -s "$work/child.out" ] && return 0; sleep 0.1; done
    done
    return 1
}
# The card's row (Deny, Always, Allow) and the reply box, in client points around them.
CARD_POINTS=(260,131 277,131 290,131 306,131 330,131 360,131 375,131 400,131 410,131 440,131)
REPLY_POINTS=(200,134 300,134 420,134)
# The island has handled every message posted to it so far: a preview request posted after
# them (which the island logs, whether it shows it or not) has been handled. The island takes
# posted messages in the order they came.
drained() {
    local before i
    before=$(grep -cE 'preview (message from outside ignored|99)$' "$events")
    "$WINE" "$PROBE" preview 99 >/dev/null 2>&1
    for i in $(seq 1 300); do
        [ "$(grep -cE 'preview (message from outside ignored|99)$' "$events")" -gt "$before" ] && return 0
        sleep 0.1
    done
    return 1
}
refusals() { grep -cE '^ *[0-9.]+ click refused' "$events"; }
# Forged clicks at POINTS... until the island has refused one on a target that needs the user
# (a card or a box still opening takes none), at most three rounds.
forge_clicks() { # output file, points...
    local out=$1 before round; shift
    before=$(refusals)
    for round in 1 2 3; do
        "$WINE" "$HOSTILE" click "$@" >"$out" 2>&1
        drained
        [ "$(refusals)" -gt "$before" ] && return 0
    done
    return 1
}
forge_on_the_card() {
    forge_clicks "$work/clicks.txt" "${CARD_POINTS[@]}" # checked below
    "$WINE" "$HOSTILE" keys "y" >/dev/null 2>&1
    for id in 10 11 12 13 14 15; do "$WINE" "$PROBE" preview "$id" >/dev/null 2>&1; done
    drained
}
storm() { # page, seed
    "$WINE" "$HOSTILE" storm "$2" "$MESSAGES" >"$work/storm.txt" 2>&1
    echo "storm $1: $(tr '\r\n' '  ' <"$work/storm.txt")"
    check "island_survives_the_storm_on_$1" grep -q '^alive=1' "$work/storm.txt"
    check "island_answered_through_the_storm_on_$1" grep -q '^failed_checks=0' "$work/storm.txt"
    check "island_still_running_after_the_storm_on_$1" running
}

CLAUDE_PROMPT='{"hook_event_name":"PermissionRequest","session_id":"storm","cwd":"C:\\w","tool_name":"Bash","tool_input":{"command":"rm -rf build"},"permission_suggestions":[{"type":"addRules","behavior":"allow","rules":[{"toolName":"Bash"}],"destination":"localSettings"}]}'
CODEX_PROMPT='{"session_id":"019cad3e","cwd":"C:\\w","hook_event_name":"PermissionRequest","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cmake --build build"}}'
# Text on the clipboard all through: an update that another program forges must not put
# it in the clipboard history (only a real change does).
"$WINE" "$ORLU_BUILD/windows/programs/clipboard_peer.exe" set "held by another program" none 900000 >/dev/null 2>&1 &
holder=$!
sleep 1
pages=(music home calendar ask claude codex focus water shelf todo)
started=$(date +%s)
for n in "${!pages[@]}"; do
    page=${pages[$n]}
    off=$(printf '%s\n' "${pages[@]}" | grep -vx "$page" | paste -sd, -)
    printf 'pages_off=%s\n' "$off" >"$work/appdata/Orlu/settings.txt"
    start_island
    check "island_started_on_$page" running
    if [ "$n" -eq 0 ]; then
        # WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE with lParam 0x10, posted and then sent.
        "$WINE" "$HOSTILE" power >"$work/power.txt" 2>&1
        check island_survives_forged_power_setting grep -q '^alive=1' "$work/power.txt"
        check island_still_running_after_power_setting running
        # The settings window, opened by the island's own private message, then
        # WM_DPICHANGED whose rectangle points nowhere, posted and sent.
        "$WINE" "$HOSTILE" dpi >"$work/dpi.txt" 2>&1
        check settings_window_opened_by_the_private_message grep -q '^settings_window=1' "$work/dpi.txt"
        check island_survives_forged_dpi_change grep -q '^alive=1' "$work/dpi.txt"
        check island_still_running_after_dpi_change running
        # The settings window on its Claude Code page, and forged clicks at its Connect button.
        "$WINE" "$HOSTILE" connect >"$work/connect.txt" 2>&1
        check forged_connect_opens_the_settings_window grep -q '^settings_window=1' "$work/connect.txt"
        check forged_connect_click_is_refused grep -q "settings click refused, not the user's" "$events"
        check forged_connect_click_writes_no_hooks bash -c "! grep -q -- '--hook' '$work/profile/.claude/settings.json'"
        # WM_CLIPBOARDUPDATE with no change of the clipboard, posted three times.
        for _ in 1 2 3; do "$WINE" "$PROBE" post 797 0 0 >/dev/null 2>&1; done
        caught_up "$events"
        check forged_clipboard_update_records_nothing [ ! -e "$work/appdata/Orlu/clipboard.txt" ]
    fi
    case $page in
    claude)
        # Forged clicks, keys and demo previews while a permission child waits; then the user's
        # own click answers it.
        waiting_child --hook "$CLAUDE_PROMPT"
        check card_child_waits_on_the_island taken
        forge_on_the_card
        check forged_clicks_reach_the_island grep -q '^forged_clicks=20' "$work/clicks.txt"
        check forged_clicks_and_keys_answer_nothing child_waits
        [ -s "$work/child.out" ] && echo "the waiting child printed: $(head -c 300 "$work/child.out")"
        check forged_clicks_at_the_card_are_refused grep -q "click refused, not the user's" "$events"
        check forged_previews_show_no_demo bash -c "! grep -q 'preview 1[0-5]\$' '$events'"
        check real_click_answers_the_waiting_child real_click 410 131
        check real_click_allows grep -q '"behavior":"allow"' "$work/child.out"
        wait "$child"; child=""
        # The turn ends and a "--reply" child waits for a typed reply: forged clicks at the
        # reply box and forged keys send it nothing.
        printf '{"session_id":"storm","hook_event_name":"Stop"}' >"$work/stop.json"
        "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" --hook <"$work/stop.json" >/dev/null 2>&1
        "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" --reply <"$work/stop.json" >"$work/reply.out" 2>"$work/reply.err" &
        replier=$!
        check reply_child_waits_on_the_island taken ReplyWait
        "$WINE" "$HOSTILE" type-into 300,134 "forged reply" >/dev/null 2>&1
        check forged_clicks_at_the_reply_box_are_refused forge_clicks "$work/reply-clicks.txt" "${REPLY_POINTS[@]}"
        "$WINE" "$HOSTILE" keys "forged reply" >/dev/null 2>&1
        drained
        check forged_keys_reply_nothing bash -c "kill -0 $replier 2>/dev/null && [ ! -s '$work/reply.out' ] && ! grep -q 'replied' '$work/reply.err'"
        # The storm's own waiting child, of another session.
        waiting_child --hook "${CLAUDE_PROMPT/\"storm\"/\"storm-2\"}"
        check claude_child_waits_on_the_island taken PermissionRequest 2
        ;;
    codex)
        waiting_child --codex-hook "$CODEX_PROMPT"; check codex_child_waits_on_the_island taken
        # A question of 4,000 options from another program, naming the child's answer window.
        "$WINE" "$HOSTILE" question 4000 >"$work/question.txt" 2>&1
        echo "forged question: $(grep -E '^(event_bytes|taken|median_ms|max_ms|failed)=' "$work/question.txt" | tr '\r\n' '  ')"
        check forged_question_is_taken grep -q '^taken=1' "$work/question.txt"
        check island_answers_within_100_ms_after_a_4000_option_question \
            awk -F= '{ sub(/\r$/, "") } /^median_ms=/ { ok = $2 + 0 < 100 } /^failed=/ { bad = $2 + 0 > 0 } END { exit !(ok && !bad) }' "$work/question.txt"
        ;;
    ask) "$WINE" "$PROBE" hotkey 3 >/dev/null 2>&1 ;; # Ctrl+Alt+Space: the Ask input takes the keyboard
    esac
    sleep 1
    before=$(fingerprint)
    storm "$page" $((SEED + n))
    check "storm_on_${page}_wrote_no_settings_data_or_agent_files" [ "$(fingerprint)" = "$before" ]
    stop_island
    if [ -n "$child" ]; then
        # The island released the child as it closed: a child that took a forged answer
        # would have printed its decision.
        wait "$child"; child=""
        check "waiting_${page}_child_took_no_forged_answer" [ ! -s "$work/child.out" ]
    fi
    if [ -n "$replier" ]; then
        wait "$replier"; replier=""
        check reply_child_took_no_forged_reply bash -c "[ ! -s '$work/reply.out' ] && ! grep -q 'replied' '$work/reply.err'"
    fi
done
echo "storms: ${#pages[@]} pages, $MESSAGES messages each, $(( $(date +%s) - started )) s"
