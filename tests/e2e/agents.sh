#!/usr/bin/env bash
# The coding agents on the island, end to end under Wine: the real orlu.exe and real hook
# children ("--hook", "--codex-hook", "--reply", "--status"). A permission request opens
# the Claude Code page with its buttons, clicks at the drawn buttons answer the waiting
# child, plans and questions are answered by click, a typed reply reaches "--reply", the
# activity log gets one line per turn, the usage ring reads the status line's use, the
# collapsed island shows the agent badge, and the children never wait for nothing (the
# "claude" setting off, a Codex card the island tucked away or collapsed will not show, a
# reply wait without its session, the island killed). Screenshots go to $RESULTS/agents/.
# Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
export ORLU_COMMAND_MESSAGES=1 # the driver posts command codes as WM_COMMAND
DRIVER=$ORLU_BUILD/windows/programs/island_driver.exe
shots=$RESULTS/agents
mkdir -p "$shots"
work=$(mktemp -d /tmp/orlu-agents.XXXXXX)
backdrop=""
island=""
# The island's data folder is this script's own while it runs.
roaming=$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming
data=$roaming/Orlu
saved=$work/saved-data
[ -d "$data" ] && mv "$data" "$saved"
# Without a window manager, Wine's X11 driver maps a window anew the first time it may be
# activated, and the keyboard focus the reply box just took goes with the old mapping.
# Unmanaged, the island keeps its mapping and takes the X focus directly.
x11_key='HKCU\Software\Wine\X11 Driver'
"$WINE" reg add "$x11_key" /v Managed /d N /f >/dev/null 2>&1
# Codex's config.toml in the prefix's profile, which one check writes for a while.
codex_home=$WINEPREFIX/drive_c/users/$(whoami)/.codex
codex_config=$codex_home/config.toml
restore_codex_config() {
    if [ -e "$work/codex-config.saved" ]; then mv "$work/codex-config.saved" "$codex_config"; else rm -f "$codex_config"; fi
}
cleanup() {
    "$WINE" reg delete "$x11_key" /v Managed /f >/dev/null 2>&1
    [ -n "$backdrop" ] && kill "$backdrop" 2>/dev/null
    [ -n "$island" ] && kill "$island" 2>/dev/null
    jobs -p | xargs -r kill 2>/dev/null
    cp "$events" "$shots/events.log" 2>/dev/null
    rm -rf "$data"
    [ -d "$saved" ] && mv "$saved" "$data"
    grep -qs auto_review "$codex_config" && restore_codex_config
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# One line of small text: a box in island units, scaled up more.
line_text() { # shot name, left, top, width, height
    convert "$shots/$1.png" -crop "$4x$5+$(($2 + 690))+$3" -colorspace Gray -resize 500% -negate "$work/line.png" 2>/dev/null
    OMP_THREAD_LIMIT=1 tesseract "$work/line.png" - --psm 7 2>/dev/null | tr '\n' ' '
}
screen_pixel() { import -window root -crop "1x1+$1+$2" -format '%[pixel:p{0,0}]' info: 2>/dev/null; }
pixel_is() { [ "$(screen_pixel "$1" "$2")" = "$3" ]; } # x, y, colour
wait_pixel() { within "$STUCK_AFTER" pixel_is "$@"; } # x, y, colour: until the screen shows it there
reads() { grep -qi -- "$2" <<<"$1"; }
reads_all() { local text=$1 word; shift; for word; do reads "$text" "$word" || return 1; done; }
# Whether the screen reads as READ says, on the shot NAME or on new shots of it until it does
# (a busy machine draws late): only a stuck program reads wrong for $STUCK_AFTER s.
shot_reads() { read_again "$STUCK_AFTER" "$@"; } # read, shot name, its arguments...
box_reads() { reads "$(line_text "$1" "$2" "$3" "$4" "$5")" "$6"; } # shot name, box, text
buttons_read() { # shot name: the card's three buttons
    reads_all "$(line_text "$1" 250 120 54 22) $(line_text "$1" 310 120 62 22) $(line_text "$1" 378 120 64 22)" Deny Always Allow
}
point_at() { xdotool mousemove 700 500; sleep 0.2; xdotool mousemove "$1" "$2"; }
# Island units to the screen: the surface is centred on the screen's top edge at scale 1.
click_island() { point_at $(($1 + 690)) "$2"; sleep 0.3; xdotool click 1; }
events=$work/events.log
logged() { grep -q -- "$1" "$events"; }
# A card takes clicks once it has stood in front for a second: the event log's last "card in
# front" line is followed by its "card armed" line.
card_armed() { grep -E 'card (in front|armed) ' "$events" | tail -n 1 | grep -q 'card armed'; }
click_card() { within "$STUCK_AFTER" card_armed; click_island "$@"; } # island x, y
# Waits until the island's right-hand half, beside the mascot, looks the same twice 0.3 s
# apart: a busy machine can take a while to open or redraw it.
SCREEN_BEFORE=""
screen_still() {
    local now; now=$(import -window root -crop 420x200+960+0 rgb:- 2>/dev/null | md5sum)
    [ "$now" = "$SCREEN_BEFORE" ] && return 0
    SCREEN_BEFORE=$now
    return 1
}
settled() { SCREEN_BEFORE=""; within "$STUCK_AFTER" screen_still; }
# Children start slowly on a busy machine, and only a stuck program takes $STUCK_AFTER s.
events_taken() { local n; n=$(grep -c "agent event $1\$" "$events" 2>/dev/null); [ "${n:-0}" -ge "$2" ]; } # name, count
# Until the island has taken `count` events of a name, then until the run of frames the last
# one started has ended (the island has opened, its card has come in). The event's line comes
# first in its handler and the frames it starts after it: once the island has caught up with
# a message posted later, the handler has run.
taken() { # event name, count
    within "$STUCK_AFTER" events_taken "$@" || return 1
    caught_up "$events"
    within "$STUCK_AFTER" last_frame_event_ends_a_run "$events"
}
# Only until the island has taken them, for a child that waits just 30 s (Codex's).
arrived() { within "$STUCK_AFTER" events_taken "$@"; } # event name, count
# The same for an event that opens the island: then waits for it to be open on the screen.
taken_open() { # event name, count
    taken "$@" || return 1
    wait_pixel 760 100 'srgb(0,0,0)' # left of the open island's body; backdrop when collapsed
    settled
}

child() { # name, input file, mode: starts a hook child in the background
    "$WINE" "$ORLU" "$3" <"$2" >"$work/$1.out" 2>"$work/$1.err" &
    echo $! >"$work/$1.pid"
}
# finish NAME: waits for the child, ended by a click, by the island or by its own clock; only
# a stuck one is still there after $STUCK_AFTER s. Its exit code goes to $work/NAME.rc. It is
# looked for every 0.1 s: a check that a child exits at once measures the time it took.
finish() {
    local pid until=$((SECONDS + STUCK_AFTER))
    pid=$(cat "$work/$1.pid")
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; echo timeout >"$work/$1.rc"; return; fi
    wait "$pid"; echo $? >"$work/$1.rc"
}
rc_of() { cat "$work/$1.rc"; }
out_has() { grep -q -- "$2" "$work/$1.out"; }
send() { "$WINE" "$ORLU" "$2" <"$1" >/dev/null 2>&1; } # a child that does not wait

cat >"$work/bash.json" <<'JSON'
{"session_id":"s1","transcript_path":"C:\\t.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"npm install --save-dev vitest","description":"Install vitest as a dev dependency"},"permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm install:*"}],"behavior":"allow","destination":"localSettings"}]}
JSON
cat >"$work/codex.json" <<'JSON'
{"session_id":"019cad3e","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PermissionRequest","model":"gpt-5-codex","tool_name":"Bash","tool_input":{"command":"cmake --build build --target tests"}}
JSON
cat >"$work/plan.json" <<'JSON'
{"session_id":"s1","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode","tool_input":{"plan":"# Plan\n- Add the retry gate\n- Two table tests"}}
JSON
cat >"$work/plan-empty.json" <<'JSON'
{"session_id":"s1","transcript_path":"C:\\t.jsonl","cwd":"C:\\Users\\sara\\src\\orbit","permission_mode":"plan","hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode","tool_input":{}}
JSON
cat >"$work/ask.json" <<'JSON'
{"session_id":"s1","cwd":"C:\\Users\\sara\\src\\orbit","hook_event_name":"PermissionRequest","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Which framework?","header":"Framework","multiSelect":false,"options":[{"label":"doctest"},{"label":"Catch2"}]}]}}
JSON
turn() { # session, cwd folder, event name, extra keys
    printf '{"session_id":"%s","cwd":"C:\\\\w\\\\%s","hook_event_name":"%s"%s}' "$1" "$2" "$3" "${4:-}"
}
turn s1 orbit UserPromptSubmit ',"prompt":"Summarise it"' >"$work/s1-prompt.json"
turn s1 orbit Stop >"$work/s1-stop.json"
printf '{"session_id":"s1","hook_event_name":"Stop"}' >"$work/reply.json"
turn act actproj UserPromptSubmit ',"prompt":"Fix the test"' >"$work/act-prompt.json"
turn act actproj PreToolUse ',"tool_name":"Edit","tool_input":{"file_path":"C:\\\\w\\\\actproj\\\\calc.cpp"}' >"$work/act-edit.json"
turn act actproj PreToolUse ',"tool_name":"Bash","tool_input":{"command":"ctest"}' >"$work/act-bash.json"
turn act actproj Stop >"$work/act-stop.json"
turn note orbit Notification ',"message":"Claude needs your permission to use Bash","notification_type":"permission_prompt"' >"$work/notice.json"
cat >"$work/status.json" <<'JSON'
{"session_id":"s1","model":{"id":"claude-opus","display_name":"Opus"},"context_window":{"used_percentage":21},"rate_limits":{"five_hour":{"used_percentage":37,"resets_at":4102444800},"seven_day":{"used_percentage":12,"resets_at":4102444800}}}
JSON

export ORLU_EVENTLOG="Z:$events"
"$WINE" "$PROBE" backdrop 300000 >/dev/null 2>&1 &
backdrop=$!
"$WINE" "$ORLU" >"$work/orlu.out" 2>&1 &
island=$!
wait_island_shown
xdotool mousemove 700 500

# A Bash permission request opens the Claude Code page with Deny / Always / Allow.
child allow "$work/bash.json" --hook
taken_open PermissionRequest 1
shot permission-card
check permission_opens_the_island logged 'island open'
check permission_card_shows_the_command shot_reads box_reads permission-card 191 83 251 22 'pm install' # Tesseract may take the code face's n for an m
check permission_card_has_deny_always_allow shot_reads buttons_read permission-card
click_card 410 131 # Allow: 378..442 × 120..142
finish allow
check allow_click_exits_0 [ "$(rc_of allow)" = 0 ]
check allow_click_prints_the_allow_json out_has allow '"behavior":"allow"'
check allow_keeps_the_tool_input out_has allow '"updatedInput":{"command":"npm install --save-dev vitest"'

child deny "$work/bash.json" --hook
taken_open PermissionRequest 2
click_card 277 131 # Deny with Always offered: 250..304
finish deny
check deny_click_prints_the_deny_json out_has deny '"behavior":"deny","message":"Denied from the Orlu island."'

# A Codex permission request opens the Codex page. Codex's child waits only 30 s: the click
# comes as soon as the card takes clicks (a second after it came to the front), and the
# page, still shown after the answer, is read afterwards.
child codex "$work/codex.json" --codex-hook
arrived PermissionRequest 3
wait_pixel 760 100 'srgb(0,0,0)'
click_card 410 131
finish codex
settled
shot codex-card
check codex_request_opens_the_codex_page shot_reads box_reads codex-card 98 10 120 22 'Codex'
check codex_allow_prints_its_decision out_has codex '{"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}}'

# A plan approved by click, a question answered by clicking its first option.
child plan "$work/plan.json" --hook
taken_open PermissionRequest 4
shot plan-card
check plan_card_asks_to_approve shot_reads box_reads plan-card 180 59 262 20 'approve'
click_card 406 131 # Approve: 370..442
finish plan
check plan_approve_allows out_has plan '"behavior":"allow"'

# A plan the model did not write out comes with an empty tool input: the card says where it is.
child noplan "$work/plan-empty.json" --hook
taken_open PermissionRequest 5
shot plan-in-terminal
check plan_without_lines_says_it_is_in_the_terminal shot_reads box_reads plan-in-terminal 180 80 262 20 'terminal'
click_card 406 131
finish noplan
check plan_without_lines_is_approved out_has noplan '"behavior":"allow"'

child ask "$work/ask.json" --hook
taken_open PermissionRequest 6
shot question-card
check question_card_shows_the_question shot_reads box_reads question-card 180 74 262 20 'Which'
click_card 190 110 # the first chip starts at 180, 100..120
finish ask
check question_click_answers_it out_has ask '"answers":{"Which framework?":"doctest"}'

# "--reply" after Stop: text typed into the reply box reaches the child.
send "$work/s1-prompt.json" --hook
send "$work/s1-stop.json" --hook
child reply "$work/reply.json" --reply
taken ReplyWait 1
# No prompt holds the island open now: it may have collapsed, so hover the pill until it
# opens, then go down to the box inside the open island, which lights up under the pointer.
# A busy machine may take a while to open it or to focus the box: wait for each on the screen.
point_at 960 12
wait_pixel 760 100 'srgb(0,0,0)' # left of the open island's body; backdrop when collapsed
xdotool mousemove 990 134
wait_pixel 1090 134 'srgb(31,31,31)' # the reply box's fill (180..442 × 123..145), right of its hint
shot reply-box
within "$STUCK_AFTER" card_armed
# A click on the box, until the box has the keyboard (its green ring shows). The click is made
# again only if the island has answered it otherwise: refused it, or lost the keyboard again.
focus_answers() { grep -E 'reply box (focused|left)|click refused' "$events" 2>/dev/null; }
box_has_keyboard() { pixel_is 1000 122 'srgb(42,126,70)'; }
click_answered() {
    box_has_keyboard && return 0
    [ "$(focus_answers | wc -l)" -gt "$answers_before" ] && ! focus_answers | tail -n 1 | grep -q 'reply box focused'
}
for attempt in 1 2 3; do
    answers_before=$(focus_answers | wc -l)
    xdotool click 1
    within "$STUCK_AFTER" click_answered
    box_has_keyboard && break
done
xdotool type --delay 60 "ok fine"
sleep 0.3
shot reply-typed
xdotool key Return
finish reply
check reply_exits_2 [ "$(rc_of reply)" = 2 ]
check reply_reaches_the_child grep -q 'The user replied from the Orlu island: ok fine' "$work/reply.err"

# The status line's use shows in the usage ring.
send "$work/status.json" --status
taken Usage 1
shot usage-ring
check usage_ring_reads_the_five_hour_use shot_reads box_reads usage-ring 120 132 70 20 '37%'

# One activity line per turn, with its counts; a second Stop adds none.
for step in act-prompt act-edit act-bash act-stop act-stop; do send "$work/$step.json" --hook; done
activity_lines() { grep -c '"p":"actproj"' "$data/activity.txt" 2>/dev/null; }
turn_logged() { [ "$(activity_lines)" -ge 1 ]; }
within "$STUCK_AFTER" turn_logged
caught_up "$events" # the second Stop has been handled: a second line would be there
lines=$(activity_lines)
check activity_one_line_per_turn [ "${lines:-0}" = 1 ]
check activity_line_counts grep -q '"a":"claude","d":"[0-9-]*","t":"[0-9:]*","p":"actproj","q":"Fix the test","ok":true,"s":[0-9]*,"f":1,"c":1}' "$data/activity.txt"

# The collapsed island shows the agent badge while a session needs the user.
xdotool mousemove 960 700
# The pointer gone, the island collapses; the notice comes once it has.
last_open_or_collapse() { grep -E 'island (open|collapse)$' "$events" | tail -n 1; }
collapsed_at_rest() { last_open_or_collapse | grep -q 'collapse$' && last_frame_event_ends_a_run "$events"; }
within "$STUCK_AFTER" collapsed_at_rest
send "$work/notice.json" --hook
taken Notification 1
badge_drawn() {
    shot badge
    amber=$(convert "$shots/badge.png" -crop 200x40+960+0 -fx 'r>0.85 && g>0.6 && g<0.9 && b<0.45 ? 1 : 0' -format '%[fx:mean*w*h]' info: 2>/dev/null)
    [ "${amber%.*}" -gt 4 ] 2>/dev/null
}
check collapsed_island_shows_the_agent_badge within "$STUCK_AFTER" badge_drawn

# With "claude" off a waiting child exits at once with no output.
claude_setting() { grep -qx "claude=$1" "$data/settings.txt" 2>/dev/null; }
"$WINE" "$DRIVER" command 111 >/dev/null 2>&1
within "$STUCK_AFTER" claude_setting 0
start=$(date +%s%N)
child off "$work/bash.json" --hook
finish off
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check claude_off_child_exits_at_once [ "$(rc_of off)" = 0 -a "$ms" -lt 4000 ]
check claude_off_child_prints_nothing [ ! -s "$work/off.out" ]
"$WINE" "$DRIVER" command 111 >/dev/null 2>&1
within "$STUCK_AFTER" claude_setting 1

# Codex shows its own approval prompt only once the child ends. Tucked away, the island
# refuses the child at once and stays tucked; a Codex card collapsed unanswered goes back to
# the terminal at once, while Claude Code's card (its dialog asks meanwhile) keeps waiting.
"$WINE" "$DRIVER" command 101 >/dev/null 2>&1 # tuck away
within "$STUCK_AFTER" logged 'island tucked'
untucks=$(grep -c 'island untucked' "$events")
start=$(date +%s%N)
child tucked "$work/codex.json" --codex-hook
finish tucked
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check tucked_island_refuses_codex_at_once [ "$(rc_of tucked)" = 0 -a "$ms" -lt 6000 ]
check tucked_codex_child_prints_nothing [ ! -s "$work/tucked.out" ]
check tucked_island_stays_tucked [ "$(grep -c 'island untucked' "$events")" = "$untucks" ]
"$WINE" "$DRIVER" command 101 >/dev/null 2>&1 # bring it back
untucked_again() { [ "$(grep -c 'island untucked' "$events")" -gt "$untucks" ]; }
within "$STUCK_AFTER" untucked_again
child keep "$work/bash.json" --hook
taken_open PermissionRequest 7
child turned "$work/codex.json" --codex-hook
arrived PermissionRequest 8
start=$(date +%s%N)
"$WINE" "$DRIVER" command 100 >/dev/null 2>&1 # collapse without answering
finish turned
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check collapsed_codex_card_goes_back_to_the_terminal [ "$(rc_of turned)" = 0 -a "$ms" -lt 8000 ]
check collapsed_codex_card_prints_nothing [ ! -s "$work/turned.out" ]
check collapsed_claude_card_keeps_waiting kill -0 "$(cat "$work/keep.pid")"
send "$work/s1-stop.json" --hook # the turn ends: its prompt's child is released
finish keep
check ended_turn_releases_the_claude_child [ "$(rc_of keep)" = 0 -a ! -s "$work/keep.out" ]

# Three prompts from two agents. Codex asks first and a Claude Code request takes the front:
# the Codex card goes back to Codex's terminal as the request is taken, not at the child's
# limit. A second Claude Code request and a second Codex one follow, the Codex card in front;
# once it is allowed, the Claude Code page comes forward with its cards, answered in turn.
for sid in s2 s3; do
    printf '{"session_id":"%s","cwd":"C:\\\\w\\\\%s","permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"npm test"},"permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}],"behavior":"allow","destination":"localSettings"}]}' "$sid" "$sid" >"$work/bash-$sid.json"
done
sed 's/019cad3e/019cad3f/' "$work/codex.json" >"$work/codex2.json"
given_back_with_request() { # the give-back follows the n-th request before any later one
    awk -v n="$1" '/agent event PermissionRequest$/ { seen++ } seen == n && /codex prompts given back/ { found = 1 } END { exit !found }' "$events"
}
child front "$work/codex.json" --codex-hook
arrived PermissionRequest 9
wait_pixel 760 100 'srgb(0,0,0)'
child second "$work/bash-s2.json" --hook
arrived PermissionRequest 10
start=$(date +%s%N)
finish front
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check codex_card_off_the_front_goes_back_at_once [ "$(rc_of front)" = 0 -a "$ms" -lt 3000 ]
check codex_card_off_the_front_goes_back_with_the_request given_back_with_request 10
check codex_card_off_the_front_prints_nothing [ ! -s "$work/front.out" ]
child third "$work/bash-s3.json" --hook
arrived PermissionRequest 11
child last "$work/codex2.json" --codex-hook
arrived PermissionRequest 12
settled
shot three-codex-front
check last_codex_request_comes_to_the_front shot_reads box_reads three-codex-front 98 10 120 22 'Codex'
click_card 410 131 # Allow: 378..442 × 120..142
finish last
check front_codex_card_is_allowed out_has last '"behavior":"allow"'
within "$STUCK_AFTER" logged 'next prompt brought forward'
xdotool mousemove 700 500 # off the buttons: a hovered one reads less well
settled
shot three-claude-next
check answered_codex_card_brings_the_claude_page_forward shot_reads box_reads three-claude-next 98 10 120 22 'Claude'
check the_claude_card_comes_with_its_buttons shot_reads buttons_read three-claude-next
click_card 410 131
finish second
check longest_waiting_claude_card_is_answered_first out_has second '"behavior":"allow"'
xdotool mousemove 700 500
settled
shot three-claude-last
check the_last_claude_card_comes_forward shot_reads buttons_read three-claude-last
click_card 410 131
finish third
check last_claude_card_is_answered out_has third '"behavior":"allow"'

# With Codex's automatic reviewer ("approve for me") in its config.toml the review answers
# Codex's requests: the island takes no card, so the child exits at once and the review runs.
mkdir -p "$codex_home"
[ -e "$codex_config" ] && cp "$codex_config" "$work/codex-config.saved"
printf 'model = "gpt-5-codex"\napproval_policy = "on-request"\napprovals_reviewer = "auto_review"\n' >"$codex_config"
refusals=$(grep -c 'agent event PermissionRequest refused' "$events")
start=$(date +%s%N)
child reviewed "$work/codex.json" --codex-hook
finish reviewed
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check codex_automatic_review_gets_no_card [ "$(rc_of reviewed)" = 0 -a "$ms" -lt 6000 ]
check codex_automatic_review_child_prints_nothing [ ! -s "$work/reviewed.out" ]
check codex_automatic_review_request_is_refused [ "$(grep -c 'agent event PermissionRequest refused' "$events")" -gt "$refusals" ]
restore_codex_config

# A reply wait for a session the island does not follow has no reply box: refused at once.
printf '{"session_id":"ghost","hook_event_name":"Stop"}' >"$work/ghost.json"
start=$(date +%s%N)
child ghost "$work/ghost.json" --reply
finish ghost
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check reply_wait_without_its_session_is_refused [ "$(rc_of ghost)" = 0 -a "$ms" -lt 6000 ]

# Killing the island while a child waits ends the child within about 2 s.
child orphan "$work/bash.json" --hook
taken PermissionRequest 13
kill "$island" 2>/dev/null
wait "$island" 2>/dev/null
island=""
start=$(date +%s%N)
finish orphan
ms=$(( ($(date +%s%N) - start) / 1000000 ))
check killed_island_releases_the_child [ "$(rc_of orphan)" = 0 -a "$ms" -lt 3500 ]
check killed_island_child_prints_nothing [ ! -s "$work/orphan.out" ]
