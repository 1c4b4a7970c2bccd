#!/usr/bin/env bash
# A click answers only the card the user saw, end to end under Wine: the real orlu.exe, real
# hook children and real clicks (xdotool). With the pointer resting on Allow, a card that
# takes the front (the one before it released by its session's end, or a new prompt) takes
# no click for its first second: a click 0.3 s after it came forward answers nothing and the
# card waits on, and the same click 1.5 s after answers it. Forged page changes (clicks
# posted at the page strip and the arrows, a posted wheel) leave a Codex card and its child
# waiting, and timer messages posted to the children's answer windows end no wait.
# One island for the whole script; screenshots go to $RESULTS/agent_clicks/. Prints
# PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
HOSTILE=$ORLU_BUILD/windows/programs/hostile.exe
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
shots=$RESULTS/agent_clicks
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-agent-clicks.XXXXXX)
island=""
backdrop=""
cleanup() {
    [ -n "$island" ] && { "$WINE" "$PROBE" close 20000 >/dev/null 2>&1; kill "$island" 2>/dev/null; wait "$island" 2>/dev/null; }
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    jobs -p | xargs -r kill 2>/dev/null
    cp "$events" "$shots/events.log" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
win() { local path; path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); printf 'Z:%s' "${path//\//\\}"; }

# The island's own data folder, and its program copied so that its children are the same
# executable. The Claude Code and Codex pages alone: the strip's cells are then at island
# x 224..251 (Claude Code) and 251..278 (Codex), y 168..192.
mkdir -p "$work/appdata/Orlu" "$work/profile/.claude" "$work/codex" "$work/bin"
cp "$ORLU" "$work/bin/orlu.exe"
EXE=$(win "$work/bin/orlu.exe")
printf 'pages_off=music,home,calendar,ask,focus,water,shelf,todo\n' >"$work/appdata/Orlu/settings.txt"
printf '{\n  "model": "opus",\n  "hooks": {}\n}\n' >"$work/profile/.claude/settings.json"
events=$work/events.log
: >"$events"
env_args=("APPDATA=$(win "$work/appdata")" "USERPROFILE=$(win "$work/profile")" "CODEX_HOME=$(win "$work/codex")"
          "ORLU_EVENTLOG=$(win "$work")\\events.log")

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
count_of() { grep -cE -- "$1" "$events" 2>/dev/null; }
more_than() { [ "$(count_of "$1")" -gt "$2" ]; } # pattern, count before
# Waits (with a bound only a stuck program reaches) until the event log has one more line
# matching PATTERN than it had (BEFORE).
one_more() { within "$STUCK_AFTER" more_than "$1" "$2"; } # pattern, count before
# Allow on the card: island x 378..442, y 120..142; the island is drawn at scale 1 from
# screen x 690.
ALLOW_X=$((690 + 410)) ALLOW_Y=131
rest_on_allow() { xdotool mousemove 700 500; sleep 0.2; xdotool mousemove "$ALLOW_X" "$ALLOW_Y"; }

# A waiting hook child: its input, its mode; its output goes to $work/NAME.out.
child() { # name, mode, hook input
    printf '%s' "$3" >"$work/$1.json"
    : >"$work/$1.out"
    "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" "$2" <"$work/$1.json" >"$work/$1.out" 2>/dev/null &
    echo $! >"$work/$1.pid"
}
send() { # mode, hook input: a child that does not wait
    printf '%s' "$2" >"$work/send.json"
    "$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" "$1" <"$work/send.json" >/dev/null 2>&1
}
alive() { kill -0 "$(cat "$work/$1.pid")" 2>/dev/null; }
waits() { alive "$1" && [ ! -s "$work/$1.out" ]; } # running, and nothing answered
ended() { ! alive "$1"; }
answered_allow() { ended "$1" && grep -q '"behavior":"allow"' "$work/$1.out"; }
released_quietly() { ended "$1" && [ ! -s "$work/$1.out" ]; }
# The child goes on waiting for SECONDS: one that took a forged message for its end would
# be gone within a moment.
stays_waiting() { # name, seconds
    local until=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$until" ]; do waits "$1" || return 1; sleep 0.2; done
    waits "$1"
}
permission() { # session, command
    printf '{"session_id":"%s","transcript_path":"C:\\\\t.jsonl","cwd":"C:\\\\Users\\\\sara\\\\src\\\\%s","permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"%s","description":"Run it"},"permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"%s"}],"behavior":"allow","destination":"localSettings"}]}' \
        "$1" "$1" "$2" "$2"
}
# A child's card has come to the front and taken clicks (the island logs both).
armed() { within "$STUCK_AFTER" logged_armed "$1"; }
logged_armed() { grep -qE -- "card armed $1\$" "$events"; }
# Clicks where the pointer rests, SECONDS after the moment the script saw the card come forward.
click_after() { # seconds, the instant seen (date +%s.%N)
    local wait
    [ -n "$2" ] || set -- "$1" "$(date +%s.%N)" # never seen: the check that follows tells
    wait=$(python3 -c "import sys,time; print(max(0.0, float(sys.argv[1]) + float(sys.argv[2]) - time.time()))" "$2" "$1")
    sleep "$wait"
    xdotool click 1
}
# Waits until the island has logged one more line matching PATTERN than BEFORE (the moment
# the next card came forward, or a new prompt was taken), and prints the instant the script
# saw it.
came_forward() { # pattern, count before
    local until=$((SECONDS + 60))
    until more_than "$1" "$2"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.05 # the click that follows is timed from this moment
    done
    date +%s.%N
}
# The click once the card has stood in front 1.5 s (and the island says it takes clicks: a
# busy machine may draw it late).
click_when_read() { # session, count of its "card armed" lines before, the instant seen
    one_more "card armed $1\$" "$2"
    click_after 1.5 "$3"
}
refusals() { count_of 'click refused, the card is not armed'; }

"$WINE" "$PROBE" backdrop 600000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$WITH_ENV" "${env_args[@]}" -- "$EXE" >"$work/island.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 500

# ---- The front card released under the resting pointer: the next one comes forward ----
child back --hook "$(permission s-back 'npm run build')"
armed s-back
child front --hook "$(permission s-front 'git push --force')"
armed s-front
shot two-waiting
rest_on_allow
before_forward=$(count_of 'card in front s-back$')
before_armed=$(count_of 'card armed s-back$')
before_refused=$(refusals)
send --hook '{"session_id":"s-front","hook_event_name":"SessionEnd","reason":"prompt_input_exit"}' &
seen=$(came_forward 'card in front s-back$' "$before_forward")
click_after 0.3 "$seen"
check released_front_child_exits_quietly within "$STUCK_AFTER" released_quietly front
check early_click_on_the_next_card_is_refused within "$STUCK_AFTER" more_than 'click refused, the card is not armed' "$before_refused"
shot early-click
check early_click_leaves_the_next_card_waiting waits back
check early_click_answers_nothing [ ! -s "$work/back.out" ]
grep -E 'click refused, the card is not armed' "$events" | tail -n 1 | sed 's/^/  island: /'
# The same click once the card has stood in front for 1.5 s answers it.
click_when_read s-back "$before_armed" "$seen"
check click_after_the_card_stood_answers_it within "$STUCK_AFTER" answered_allow back

# ---- A new prompt takes the front under the resting pointer ----
child old --hook "$(permission s-old 'make test')"
armed s-old
rest_on_allow
before_taken=$(count_of 'agent event PermissionRequest$')
before_armed=$(count_of 'card armed s-new$')
before_refused=$(refusals)
child new --hook "$(permission s-new 'rm -rf dist')"
seen=$(came_forward 'agent event PermissionRequest$' "$before_taken")
click_after 0.3 "$seen"
check early_click_on_a_new_prompt_is_refused within "$STUCK_AFTER" more_than 'click refused, the card is not armed' "$before_refused"
check early_click_leaves_the_new_prompt_waiting waits new
check early_click_leaves_the_card_behind_waiting waits old
before_old=$(count_of 'card armed s-old$')
click_when_read s-new "$before_armed" "$seen"
check click_after_the_new_prompt_stood_answers_it within "$STUCK_AFTER" answered_allow new
check the_card_behind_still_waits waits old
one_more 'card armed s-old$' "$before_old"
xdotool click 1
check the_card_behind_is_answered_in_turn within "$STUCK_AFTER" answered_allow old

# ---- Forged timers and page changes leave the waiting children waiting ----
child claude --hook "$(permission s-claude 'cargo build')"
armed s-claude
child codex --codex-hook '{"session_id":"019cb7a2","transcript_path":null,"cwd":"C:\\Users\\sara\\src\\atlas","hook_event_name":"PermissionRequest","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cargo test"}}'
armed 019cb7a2
xdotool mousemove 700 500
"$WINE" "$HOSTILE" timers 5000 >"$work/timers.txt" 2>&1
check forger_found_both_answer_windows grep -q '^answer_windows=2' "$work/timers.txt"
check posted_timers_leave_the_claude_child_waiting stays_waiting claude 4
check posted_timers_leave_the_codex_child_waiting waits codex
given_back=$(count_of 'codex prompts given back')
pages_before=$(count_of ' page [0-9]+$')
forged_before=$(count_of "(click|wheel) refused, not the user's")
# The forger's points are the window's client points: island units moved by where the window
# starts (the island's x 0 is at screen x 690).
window_left=$("$WINE" "$PROBE" info 2>/dev/null | grep '^rect=' | cut -d= -f2 | cut -d, -f1)
client() { echo "$(($1 + 690 - ${window_left:-690})),$2"; } # island x, y
# The Claude Code page's cell of the strip, and the two arrows.
"$WINE" "$HOSTILE" navigate "$(client 237 180)" "$(client 82 57)" "$(client 458 57)" >"$work/navigate.txt" 2>&1
check forger_reached_the_island grep -q '^alive=1' "$work/navigate.txt"
check posted_navigation_is_refused more_than "(click|wheel) refused, not the user's" "$forged_before"
check posted_navigation_changes_no_page [ "$(count_of ' page [0-9]+$')" = "$pages_before" ]
check posted_navigation_gives_back_no_codex_prompt [ "$(count_of 'codex prompts given back')" = "$given_back" ]
check posted_navigation_leaves_the_codex_child_waiting stays_waiting codex 3
shot after-forgery
# The user's own click answers the Codex card, and the Claude Code card comes forward.
before_claude=$(count_of 'card armed s-claude$')
rest_on_allow
xdotool click 1
check codex_card_is_answered_by_the_users_click within "$STUCK_AFTER" answered_allow codex
one_more 'card armed s-claude$' "$before_claude"
xdotool click 1
check claude_card_is_answered_by_the_users_click within "$STUCK_AFTER" answered_allow claude
