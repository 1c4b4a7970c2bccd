#!/usr/bin/env bash
# Run once before the end-to-end scripts (scripts/test), checks nothing. Mesa's software
# rasteriser, which draws for Wine here, compiles each shader the first time a user's
# programs need it and keeps it in ~/.cache/mesa_shader_cache. On a fresh machine the
# island's first frames, its first open and its first agent card then hold its thread for
# seconds each on a busy two-core machine, where a hook child gives up after 0.8 s: one run
# of the island draws them all first. A second run finds them in the cache and takes a few
# seconds.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
WITH_ENV=$ORLU_BUILD/windows/programs/with_env.exe
work=$(mktemp -d /tmp/orlu-warm.XXXXXX)
island=""
cleanup() {
    [ -n "$island" ] && "$WINE" "$PROBE" close 15000 >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
win() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }

events=$work/events.log
mkdir -p "$work/appdata"
started=$SECONDS
ORLU_COMMAND_MESSAGES=1 ORLU_EVENTLOG="$(win "$events")" \
    "$WINE" "$WITH_ENV" "APPDATA=$(win "$work/appdata")" -- "$(win "$ORLU")" >/dev/null 2>&1 &
island=$!
wait_island_shown
# Open and closed, then the agent cards of the settings window's previews (a permission
# request, a question, a plan, a reply box) and their pages.
for step in "hotkey 1" "hotkey 1" "preview 10" "preview 11" "preview 12" "preview 13" "hotkey 1"; do
    "$WINE" "$PROBE" $step >/dev/null 2>&1
    caught_up "$events"
    within "$STUCK_AFTER" last_frame_event_ends_a_run "$events"
done
echo "warm-up: $((SECONDS - started)) s"
