#!/usr/bin/env bash
# orlu.exe under Wine: one instance, its window, its frame loop's logs, its teardown and
# its start-up failure. Prints PASS/FAIL per check.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
work=$(mktemp -d /tmp/orlu-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT

probe_value() { grep "^$1=" "$2" | head -n1 | cut -d= -f2 | tr -d '\r'; }
wait_for_window() {
    shown_into() { "$WINE" "$PROBE" info >"$1" 2>/dev/null && grep -q '^visible=1' "$1" && grep -q '^answering=1' "$1"; }
    within "$STUCK_AFTER" shown_into "$1"
}

events=$work/events.log
# The first frame drawn trims the window to the island, centred on the top edge (until then
# it keeps its first, larger size, for a while on a busy machine).
trimmed() {
    grep -q 'first frame window=' "$events" 2>/dev/null &&
        "$WINE" "$PROBE" info >"$1" 2>/dev/null && [ "$(probe_value height "$1")" -gt 1 ] 2>/dev/null &&
        [ "$(probe_value centred "$1")$(probe_value at_top "$1")" = 11 ]
}
# The imports were bound before the message loop, and no call went through the delay-load
# helper after that.
bound_before_the_loop() { grep -q 'imports bound, ' "$events" && ! grep -q ' delay-load ' "$events"; }
# Standard error holds no failure: no "Error: " line, no unhandled exception (the web
# workers' lines about unreachable services are expected on a machine without a network).
no_error_printed() { ! grep -qiE '^Error: |exception' "$1"; }
# A run of frames has ended since $stops runs had (the window is where the run left it).
stops() { grep -c 'frames stop$' "$events" 2>/dev/null; }
run_ended() { [ "$(stops)" -gt "$stops" ]; }
frames=$work/frames.log
# The frame loop's runs end at the first frame in which every spring rests (within 0.0008
# of its target): open, then closed.
settled_open() { awk '$3 > 0.999 && $3 < 1.001 && $4 > 0.999 && $4 < 1.001 { ok = 1 } END { exit !ok }' "$frames"; }
settled_closed() { tail -n1 "$frames" | awk '{ exit !($3 < 0.001 && $3 > -0.001 && $4 < 0.001 && $4 > -0.001) }'; }

# --- one instance, its window ---
export ORLU_EVENTLOG="Z:$events" ORLU_FRAMELOG="Z:$frames"
"$WINE" "$ORLU" >"$work/first.out" 2>"$work/first.err" &
first=$!
wait_for_window "$work/info.txt"
info=$work/info.txt
within "$STUCK_AFTER" trimmed "$info"
check window_found [ "$(probe_value found "$info")" = 1 ]
check window_title [ "$(probe_value title "$info")" = Orlu ]
check window_topmost_layered_noactivate \
    [ "$(probe_value topmost "$info")$(probe_value layered "$info")$(probe_value noactivate "$info")$(probe_value toolwindow "$info")" = 1111 ]
check window_visible [ "$(probe_value visible "$info")" = 1 ]
check window_centred_on_top_edge [ "$(probe_value centred "$info")$(probe_value at_top "$info")" = 11 ]

# --- a second start leaves at once, silently, with 0 ---
"$WINE" "$ORLU" >"$work/second.out" 2>"$work/second.err"
second_rc=$?
check second_instance_exits_0 [ "$second_rc" = 0 ]
check second_instance_silent [ ! -s "$work/second.out" -a ! -s "$work/second.err" ]
check first_instance_keeps_running kill -0 "$first"

# --- frames: open and close through the toggle hotkey ---
stops=$(stops)
"$WINE" "$PROBE" hotkey 1
within "$STUCK_AFTER" settled_open && within "$STUCK_AFTER" run_ended
"$WINE" "$PROBE" info >"$work/open.txt"
stops=$(stops)
"$WINE" "$PROBE" hotkey 1
within "$STUCK_AFTER" settled_closed && within "$STUCK_AFTER" run_ended
check event_log_start_frames grep -q '^ *[0-9]*\.[0-9] start_frames animating=false$' "$events"
check event_log_frames_stop grep -q '^ *[0-9]*\.[0-9] frames stop$' "$events"
check event_log_eight_columns awk '{ if (substr($0, 9, 1) != " " || substr($0, 1, 8) !~ /^ *[0-9]+\.[0-9]$/) bad = 1 } END { exit bad }' "$events"
check frame_log_has_lines [ -s "$frames" ]
check frame_log_fields awk 'NF != 4 || $1 !~ /^[0-9]+\.[0-9][0-9]$/ || $2 !~ /^[0-9]+\.[0-9][0-9]$/ ||
    $3 !~ /^-?[0-9]+\.[0-9][0-9][0-9][0-9]$/ || $4 !~ /^-?[0-9]+\.[0-9][0-9][0-9][0-9]$/ { bad = 1 } END { exit bad }' "$frames"
check frame_log_steps_clamped awk '$1 < 4.16 || $1 > 33.34 { bad = 1 } END { exit bad }' "$frames"
check frame_loop_settled_open settled_open
check frame_loop_settled_closed settled_closed
check island_grew_when_open [ "$(probe_value height "$work/open.txt")" -gt "$(probe_value height "$info")" ]

# --- the quit path: everything released in order, exit 0 ---
"$WINE" "$PROBE" close 15000 >"$work/close.txt"
wait "$first"
first_rc=$?
check quit_exits_0 [ "$first_rc" = 0 ]
order=$(grep -o 'drop_app [a-z]*' "$events" | tr '\n' ' ')
check teardown_order [ "$order" = "drop_app children drop_app hotkeys drop_app tray drop_app surface drop_app resources " ]
check teardown_no_leaks grep -q 'drop_app resources leaked=0$' "$events"
# Every import is bound before the message loop: the teardown and the exit load no library,
# and no error is printed (a failed load would name itself on standard error).
check teardown_loads_nothing_late bound_before_the_loop
check quit_prints_no_error no_error_printed "$work/first.err"

# --- ORLU_EXPANDED: open at start, settled ---
unset ORLU_FRAMELOG
ORLU_EXPANDED= "$WINE" "$ORLU" >"$work/expanded.out" 2>"$work/expanded.err" &
expanded=$!
wait_for_window "$work/expanded.txt"
open_height() { "$WINE" "$PROBE" info >"$1" 2>/dev/null && [ "$(probe_value height "$1")" = "$(probe_value height "$work/open.txt")" ]; }
check expanded_at_start within "$STUCK_AFTER" open_height "$work/expanded.txt"
cp "$work/expanded.txt" "$RESULTS/startup-expanded.txt" 2>/dev/null
"$WINE" "$PROBE" close 15000 >/dev/null
wait "$expanded"
expanded_rc=$?
# A short-lived island (its workers still starting) ends as cleanly.
check short_lived_island_exits_0 [ "$expanded_rc" = 0 ]
check short_lived_island_prints_no_error no_error_printed "$work/expanded.err"
check short_lived_island_loads_nothing_late bound_before_the_loop

# --- a start-up failure: "Error: " and exit 1 ---
unset ORLU_EVENTLOG
"$WINE" "$PROBE" squat 8000 >"$work/squat.out" &
squatter=$!
squatting() { grep -q squatting "$work/squat.out" 2>/dev/null; }
within "$STUCK_AFTER" squatting
"$WINE" "$ORLU" >"$work/fail.out" 2>"$work/fail.err"
fail_rc=$?
check startup_failure_exits_1 [ "$fail_rc" = 1 ]
check startup_failure_prints_error grep -q '^Error: ' "$work/fail.err"
kill "$squatter" 2>/dev/null; wait "$squatter" 2>/dev/null
exit 0
